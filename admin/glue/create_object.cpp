/*
 * Holds the state and decisions behind the dialog that names a new object, without touching a
 * window. The constructor takes strings, help context and key attribute from one table by type
 * code; open() then clears the name and settles the two boxes, and the toggles and nameChanged()
 * keep the enabled flags in step. create() checks the name, sends the insert and chooses the
 * result.
 */
#include "admin/glue/create_object.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"

#include <console/vxplug.h>
#include <quillon/sdb.h>

namespace qladmin {
namespace {

constexpr unsigned kNameTooLong = 1512;

struct ClassOfType {
    int typeCode, keyAttribute;
    unsigned label, another, title;
    int help;
};
constexpr ClassOfType kClasses[] = {
    {2, 200, 215, 219, 223, 42},
    {4, 300, 211, 212, 213, 38},
    {8, 400, 216, 220, 224, 40},
    {32, 600, 218, 222, 226, 36},
};

// The longest name whose full name fits the console's buffer.
size_t longestName() {
    // A context of 9 characters costs 10 with its dot, and the NUL one more. Comparing before
    // subtracting keeps the unsigned result from wrapping; a context that fills the buffer gives
    // 0.
    const size_t context = eventWindow().sdbContext.size() + 1;  // with its "."
    return CONSOLE_NAME_BUFFER - 1 > context ? CONSOLE_NAME_BUFFER - 1 - context : 0;
}

}  // namespace

std::string consoleObjectName(const std::string& name) { return name + "." + eventWindow().sdbContext; }

bool fitsConsoleBuffer(const std::string& name) { return name.size() <= longestName(); }

bool CreateObjectModel::supports(int typeCode) {
    for (const ClassOfType& c : kClasses)
        if (c.typeCode == typeCode) return true;
    return false;
}

CreateObjectModel::CreateObjectModel(int type) : typeCode(type) {
    // An unlisted type leaves these members at 0, so ask supports() first.
    for (const ClassOfType& c : kClasses) {
        if (c.typeCode != type) continue;
        keyAttribute = c.keyAttribute;
        labelString = c.label;
        anotherString = c.another;
        titleString = c.title;
        helpContext = c.help;
    }
}

void CreateObjectModel::enableBoxes() {
    defineEnabled = createAnother == 0;
    anotherEnabled = defineAdditional == 0;
}

void CreateObjectModel::open() {
    name.clear();
    createEnabled = false;
    // With both set, enableBoxes() would disable both and neither could be cleared again.
    if (createAnother && defineAdditional) createAnother = defineAdditional = 0;
    enableBoxes();
}

void CreateObjectModel::toggleAnother() {
    createAnother = !createAnother;
    enableBoxes();
}

void CreateObjectModel::toggleDefine() {
    defineAdditional = !defineAdditional;
    enableBoxes();
}

void CreateObjectModel::nameChanged(const std::string& text) {
    name = text;
    createEnabled = !name.empty();
}

bool CreateObjectModel::create(int& result) {
    focusName = false;
    if (name.empty()) return false;
    // The dot separates name from context in the full name.
    if (name.find('.') != std::string::npos) {
        eventWindow().reportError(ErrSdb, 12, SDBERR_DOT_IN_KEY, "");
        focusName = true;
        return false;
    }
    // The record would be made, but the console could not be told of it:
    // the name is refused before anything is sent.
    if (!fitsConsoleBuffer(name)) {
        eventWindow().reportError(ErrApplication, kNameTooLong, 0, std::to_string(longestName()));
        focusName = true;
        return false;
    }
    // The header points into name's own characters, so name must stay unchanged until the request
    // returns.
    SDBAttrHdr key{keyAttribute, name.data()};
    const SDBAttributeList attrs{1, &key};
    if (SdbInsertRequest(SDBFileType(typeCode), &attrs) != 0) return false;
    // Additional definition wins over creating another.
    result = defineAdditional ? 2 : createAnother ? 3 : 0;
    return true;
}

}  // namespace qladmin
