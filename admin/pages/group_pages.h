// The pages of the two group classes: "Information" of a PBX Device Group
// (170: the exception flag and the member devices) and of a Qserver PBX
// (169: the member Qlinks).
#pragma once

#include "admin/pages/group_page.h"

namespace qladmin {

class DeviceGroupPage : public GroupPage {
public:
    explicit DeviceGroupPage(const std::string& objectName);
    void ShowNoData() override;

    SdbFlag exception;  // check box 1025, attribute 401

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void clearFields() override { exception.clear(); }
    bool takeValue(SDBAttributeID id, std::string_view value) override;
    afx_msg void OnException() { MarkModified(); }
    DECLARE_MESSAGE_MAP()
};

class QlinkGroupPage : public GroupPage {
public:
    explicit QlinkGroupPage(const std::string& objectName);
    void ShowNoData() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void clearFields() override {}
    // Every value of the reply is a member, whatever its attribute.
    bool takeValue(SDBAttributeID, std::string_view value) override { return takeMember(value); }
    DECLARE_MESSAGE_MAP()
};

}  // namespace qladmin
