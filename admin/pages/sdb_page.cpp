#include "admin/pages/sdb_page.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"
#include "admin/core/strings.h"

#include <strings.h>

namespace qladmin {

std::pair<std::string, std::string> splitObjectName(const std::string& objectName) {
    const size_t dot = objectName.find('.');
    if (dot == std::string::npos) return {std::string(), objectName};
    return {objectName.substr(0, dot), objectName.substr(dot + 1)};
}

std::string sdbTrue() { return loadString(221); }
std::string sdbFalse() { return loadString(225); }

void SdbFlag::load(std::string_view value) {
    stored.assign(value);
    const std::string t = sdbTrue();
    checked = checkedAtOpening = value.size() == t.size() && strncasecmp(value.data(), t.c_str(), t.size()) == 0;
}

std::string SdbFlag::value() const {
    if (checked == checkedAtOpening) return stored;
    return checked ? sdbTrue() : sdbFalse();
}

SdbPage::SdbPage(UINT templateId, SdbRecordKind kind, const std::string& objectName)
    : SnapinPage(templateId), kind_(std::move(kind)), objectName_(objectName) {
    helpContext = kind_.helpContext;
}

bool SdbPage::takeText(CString& field, std::string_view value, size_t limit) {
    if (value.size() > limit) return false;
    field = std::string(value).c_str();
    return true;
}

BOOL SdbPage::openedWithoutData() {
    ShowNoData();
    return TRUE;
}

void SdbPage::hideForNoData(std::initializer_list<int> ids) {
    for (int id : ids)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    if (CWnd* notice = GetDlgItem(1021)) notice->ShowWindow(SW_SHOW);
}

BOOL SdbPage::OnInitDialog() {
    clearFields();
    name.Empty();
    unsentChange = 0;
    helpContext = kind_.helpContext;
    CDialog::OnInitDialog();
    attachControls();
    EventWindow& ew = eventWindow();
    if (ew.oamStream == 0) {
        ew.reportError(ErrApplication, 140, 0);
        openedWithoutData();
        helpContext = 44;
        return TRUE;
    }
    const auto [key, context] = splitObjectName(objectName_);
    name = key.c_str();
    if (SelectContext(context) != 0) return openedWithoutData();
    beforeRead();
    const int rc = ReadSdbObject(kind_.fileType, kind_.keyAttribute, key, kind_.wanted,
                                 [this](SDBAttributeID id, std::string_view v) { return takeValue(id, v); });
    if (rc != 0) return openedWithoutData();
    afterRead();
    UpdateData(FALSE);
    if (CWnd* host = GetParent()) ew.errorOwner = host->m_hWnd;
    return TRUE;
}

void SdbPage::giveTo(CONSOLE_PAGE_INFO& info, unsigned titleString) {
    info.templateId = m_nIDTemplate;
    title = loadString(titleString);
    info.title = title.GetString();
    info.pageObject = this;
    modified = 0;
}

int SdbPage::store(const std::vector<std::pair<SDBAttributeID, std::string>>& attributes) {
    const int wanted = storeWanted();
    return wanted <= 0 ? wanted : storeAttributes(attributes);
}

int SdbPage::storeWanted() {
    if (!modified && !unsentChange) return 0;
    if (eventWindow().oamStream == 0) {
        eventWindow().reportError(ErrApplication, 140, 0);
        return -1;
    }
    return 1;
}

int SdbPage::storeAttributes(const std::vector<std::pair<SDBAttributeID, std::string>>& attributes) {
    const std::string key = name.GetString();
    SDBAttrHdr keyEntry{kind_.keyAttribute, const_cast<char*>(key.c_str())};
    const SDBKeyList keys{1, &keyEntry};
    std::vector<SDBAttrHdr> list;
    list.reserve(attributes.size());
    for (const auto& [id, text] : attributes) list.push_back({id, const_cast<char*>(text.c_str())});
    const SDBAttributeList attrs{uint32_t(list.size()), list.data()};
    if (SdbModifyRequest(kind_.fileType, &keys, &attrs, true) != 0) return -1;
    unsentChange = 0;
    return 0;
}

}  // namespace qladmin
