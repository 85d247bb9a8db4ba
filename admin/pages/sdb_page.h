// The page shape shared by the classes whose objects are records of the
// security database (PBX Device, Worktop, User, PBX Device Group, Qserver
// PBX). A page of such a class derives from SdbPage and gives:
//
//  - its record's kind (SdbRecordKind): file type, key attribute, the
//    attributes it asks for, its help context;
//  - clearFields(): every field empty, every flag 0 (construction and
//    each opening);
//  - takeValue(): one value of the reply into its field. A later value of
//    an attribute replaces an earlier one (takeText does that and bounds
//    the text by its field); member attributes add each value instead.
//    Unknown attributes are skipped by answering true;
//  - ShowNoData(), usually hideForNoData() with the controls to hide;
//  - optionally attachControls() (its BrowseButtons, once the controls
//    exist), beforeRead() (e.g. empty a remembered member list once the
//    context is selected) and afterRead() (fill lists from the fields
//    before they are written to the controls).
//
// Its OnInitDialog is SdbPage's: without an OAM stream the page reports
// string 140 and shows no data (help context 44); otherwise the handler's
// object name is split at its first "." into the key (`name`) and the
// context, the context is selected and the record read in parts
// (ReadSdbObject); any failure shows no data.
//
// Its handler's ApplyPages starts with storeWanted() and, when that says
// 1, stores with storeAttributes() (or the member requests of a group).
// storeWanted() keeps a change the page cannot store: made while the
// Qserver connection was gone, or applied without one, it is refused with
// the string 140 report, never dropped with a success.
//
// A flag attribute is an SdbFlag: ticked for a stored "TRUE" in any letter
// case, and an untouched box writes back exactly what was stored.
#pragma once

#include "admin/pages/sdb_record.h"
#include "admin/pages/snapin_page.h"

#include <console/vxplug.h>

#include <quillon/sdb.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qladmin {

struct SdbRecordKind {
    SDBFileType fileType;
    SDBAttributeID keyAttribute;
    std::vector<SDBAttributeID> wanted;
    int helpContext;
};

// A flag kept as "TRUE" or "FALSE" (strings 221 and 225).
struct SdbFlag {
    int checked = 0;     // the check box's state (DDX_Check)
    std::string stored;  // the text read at opening
    int checkedAtOpening = 0;

    void clear() { *this = SdbFlag{}; }
    void load(std::string_view value);
    // What to store: the stored text while the box shows what it showed at
    // opening, else "TRUE" or "FALSE".
    std::string value() const;
};

class SdbPage : public SnapinPage {
public:
    // `objectName` is the handler's current object name, read at each opening.
    SdbPage(UINT templateId, SdbRecordKind kind, const std::string& objectName);

    // The object's own name, the record's key.
    CString name;

    // GetPage for index 0: the template, the tab title from `titleString`
    // and the page into `info`; the page starts unchanged.
    void giveTo(CONSOLE_PAGE_INFO& info, unsigned titleString);
    // ApplyPages of a page that stores its attributes with one modify.
    int store(const std::vector<std::pair<SDBAttributeID, std::string>>& attributes);

    // The first step of storing: 0 nothing changed, -1 a change that cannot
    // be stored now (reported; the page keeps it), 1 store it.
    int storeWanted();
    // SdbModifyRequest with the key list {key = name}, `attributes` in
    // their order, the re-select option on: 0, or -1 (reported).
    int storeAttributes(const std::vector<std::pair<SDBAttributeID, std::string>>& attributes);

    const SdbRecordKind& kind() const { return kind_; }

protected:
    BOOL OnInitDialog() override;

    virtual void clearFields() = 0;
    virtual bool takeValue(SDBAttributeID id, std::string_view value) = 0;
    virtual void attachControls() {}
    virtual void beforeRead() {}
    virtual void afterRead() {}

    // `value` into `field`, replacing what it held; false when it is longer
    // than `limit`.
    static bool takeText(CString& field, std::string_view value, size_t limit = kSdbTextLimit);
    // The page's no-data state and answer to the opening.
    BOOL openedWithoutData();
    // The no-data state of a page: `ids` hidden, the notice shown.
    void hideForNoData(std::initializer_list<int> ids);

private:
    SdbRecordKind kind_;
    const std::string& objectName_;
};

// The part of a directory object name before its first "." (the SDB key)
// and the part after it (its context); without a "." the key is empty and
// the whole text the context.
std::pair<std::string, std::string> splitObjectName(const std::string& objectName);

// The texts of the flag values, from the string table.
std::string sdbTrue();
std::string sdbFalse();

}  // namespace qladmin
