// The stream details of one user (dialog 140), opened from the user status
// page: the user's open and closed streams, and the drop of the open ones
// with its confirmation (161) and its report (156).
#pragma once

#include "admin/core/stream_records.h"

#include <mfc/afxwin.h>

#include <string>
#include <utility>
#include <vector>

namespace qladmin {

// Records a page lends a dialog for one modal run: a pointer array and
// its count. An array missing for a count is no record at all.
struct RecordList {
    void* const* records = nullptr;
    int count = 0;

    int size() const { return records && count > 0 ? count : 0; }
    template <class T>
    const T& at(int index) const {
        return *static_cast<const T*>(records[index]);
    }
};

class StreamDetailsDialog : public CDialog {
public:
    explicit StreamDetailsDialog(CWnd* parent);
    BOOL OnInitDialog() override;

    // Filled by the caller before the run. Both stream lists are sorted by
    // login; `firstOpen` is the user's first place in `openSet` (its size
    // when the user has no open stream).
    std::string userName;
    RecordList openSet;    // ConnectListEntry
    RecordList closedSet;  // ConnectListEntry
    RecordList qlinkSet;   // QsrvDriverInfo
    int firstOpen = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnDrop();
    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    // The places in `set` of the user's records, from `from` on while the
    // login stays the user's; with a negative `from`, the first run of them
    // wherever it starts.
    std::vector<int> userRecords(const RecordList& set, int from) const;
    std::string line(const ConnectListEntry& e, int index, bool closed, CDC* dc, const IntlFormat& format);
    // Sends the drops and answers whether the Qserver confirmed them all.
    bool dropOpenStreams();

    CStatic closedOpened_, closedQlink_, closedClosed_, closedApplication_, openOpened_, openQlink_,
        openApplication_;
    CListBox closedList_, openList_;
    CButton drop_;
};

// A small dialog about one user: its edit shows a string with the user's
// name. Help is answered without a topic.
class UserNoticeDialog : public CDialog {
public:
    UserNoticeDialog(UINT templateId, int editId, unsigned stringId, CWnd* parent, std::string user);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM) { return TRUE; }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    CEdit text_;
    int editId_;
    unsigned stringId_;
    std::string user_;
};

// "Confirm request for dropping streams for [user]." with Yes and No.
class DropConnectionsDialog : public UserNoticeDialog {
public:
    DropConnectionsDialog(CWnd* parent, std::string user)
        : UserNoticeDialog(161, 471, 275, parent, std::move(user)) {}
};

// "Drop of open streams for [user] is complete."
class ConnectionsDroppedDialog : public UserNoticeDialog {
public:
    ConnectionsDroppedDialog(CWnd* parent, std::string user)
        : UserNoticeDialog(156, 349, 276, parent, std::move(user)) {}
};

}  // namespace qladmin
