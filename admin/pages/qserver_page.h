// What every property page of the Qserver object shares: the handler's
// error-reported flag, the load through SelectQserver and QserverRequest,
// the no-data state, and what a page does when it is shown again.
#pragma once

#include "admin/core/event_window.h"
#include "admin/pages/snapin_page.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace qladmin {

// The Qserver class's side of its pages: the flag that one reported failure
// sets for all of them until the console asks for the pages again, and the
// object they show.
class QserverPageHost {
public:
    virtual ~QserverPageHost() = default;
    // The Qserver object as the console named it ("QL" + server "." context).
    virtual const std::string& qserverObjectName() const = 0;
    int errorReported = 0;
};

// A record set a page took over from the EventWindow; it frees it.
class PageRecordSet {
public:
    PageRecordSet() = default;
    PageRecordSet(const PageRecordSet&) = delete;
    PageRecordSet& operator=(const PageRecordSet&) = delete;
    ~PageRecordSet() { release(); }

    // Takes the set over; one whose blocks hold fewer than its count of
    // records of `recordSize` bytes is freed and refused (false).
    bool takeOver(const EventWindow::RecordSet& set, size_t recordSize);
    void release();
    int count() const { return count_; }
    // Orders the records with a comparator of two record pointers' addresses.
    void sort(int (*compare)(const void*, const void*));
    void** pointers() const { return pointers_; }
    // Record `index` (0 <= index < count()).
    template <class T>
    T& at(int index) const {
        return *static_cast<T*>(pointers_[index]);
    }

private:
    EventWindow::RecordSet set_;
    void** pointers_ = nullptr;
    int count_ = 0;
};

class QserverPage : public SnapinPage {
public:
    // `tracksShowing`: the page keeps a just-initialized flag and handles
    // its later showings.
    QserverPage(QserverPageHost& host, UINT templateId, int helpContext, bool tracksShowing = true);

    // Sets the error-reported flag and shows static 1021; a page hides its
    // working controls after calling this.
    void ShowNoData() override;

    // Sets the just-initialized flag; a page loads after calling this.
    BOOL OnInitDialog() override;

    QserverPageHost& host() const { return host_; }
    int justInitialized = 1;

protected:
    // Points the OAM stream at the host's Qserver; false (the flag set) when
    // that failed.
    bool selectQserver();
    // Whether the page may load now: no failure reported yet in this opening
    // of the pages, and then the Qserver selected. Once one page has reported
    // a failure no other tries to connect again, so it is reported once.
    bool readyToLoad();
    // readyToLoad, or else the page shows no data.
    bool mayLoad();
    // A request of the load: QserverRequest with no status text unless given.
    int loadRequest(uint16_t code, int mode, const uint8_t** reply = nullptr, HWND parent = nullptr,
                    unsigned statusString = 0);
    // A load request in wait mode 2 (progress under the console's page
    // window) whose gathered records `into` takes over; on a failure what
    // was gathered is freed and the answer is false.
    bool loadRecordSet(uint16_t code, unsigned statusString, PageRecordSet& into, size_t recordSize);
    // The reply body of the last wait-mode-1 request, zero-filled where the
    // reply is shorter.
    template <class T>
    static T replyBody() {
        return eventWindow().body<T>(12);
    }
    // A text field of a reply, which may fill it without its end.
    template <size_t N>
    static std::string fieldText(const char (&field)[N]) {
        size_t n = 0;
        while (n < N && field[n]) ++n;
        return std::string(field, n);
    }
    // The console's page window, also while the first page is being created.
    HWND consolePageWindow() const;
    // The console's page window becomes the owner window of error reports.
    void ownErrorReports() const;
    // The own name of the object: up to its first "." (empty without one).
    std::string ownName() const;
    void showControls(std::initializer_list<int> ids, bool show);

    // A showing after the first one, once the error owner is set and the
    // no-data state applied; pages that reload on showing replace this.
    virtual void OnShownAgain() {}

    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    DECLARE_MESSAGE_MAP()

private:
    QserverPageHost& host_;
    bool tracksShowing_;
};

}  // namespace qladmin
