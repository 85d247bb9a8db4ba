// The CSTA server tracing page: CSTA and ROSE message tracing per Qlink or
// for all of them, over the snap-in's second stream, to the CSTA server.
#pragma once

#include "admin/pages/qserver_page.h"

#include <quillon/csrv.h>

namespace qladmin {

class CsrvTracePage : public QserverPage {
public:
    explicit CsrvTracePage(QserverPageHost& host);

    // Only 1021 shown; the other Qserver pages keep working without the
    // CSTA server, so the error-reported flag is left as it is.
    void ShowNoData() override;
    BOOL OnInitDialog() override;

    // The text of the row of 1005 that stands for record `index` of the
    // set: each row keeps its record's index, whatever the list's order.
    // Empty when no row does.
    CString rowOf(int index) const;

    CString selectedRow;
    int roseAll = 0;
    int cstaAll = 0;
    int stopTracing = 0;
    int cstaAllAtLoad = 0;
    int roseAllAtLoad = 0;
    // CsrvDriverInfo records; the wanted states live in the rows of list
    // box 1005, one row per record.
    PageRecordSet qlinks;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnShownAgain() override;
    afx_msg void OnDestroy();
    afx_msg void OnTraceSelect();
    afx_msg void OnSelectionChange();
    afx_msg void OnDoubleClick();
    afx_msg void OnAllClicked();
    afx_msg void OnStopClicked();
    DECLARE_MESSAGE_MAP()

private:
    // Shows the working controls and opens the stream; shows no data when
    // that fails.
    bool openStream();
    void load();
    // The per-Qlink controls, usable while no "all" setting holds.
    void enableQlinkControls(bool free);

    CListBox list_;
};

// The mark part of a row for a Qlink's CSTA and ROSE tracing, and the
// next one "Trac&e Select" steps to: none, C, R, CR, none.
const char* traceMarks(bool csta, bool rose);
CString nextTraceRow(const CString& row);

}  // namespace qladmin
