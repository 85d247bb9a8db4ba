// The Qserver's bulk administration page: templates, back-up, building and
// taking in flat files, and the conversion of an older flat file, all on
// files in the Qserver's own bulk directory.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class BulkAdminPage : public QserverPage {
public:
    enum Operation { createTemplates, backUp, buildFlatFile, updateFromSimple, updateFromFlat, convert };

    explicit BulkAdminPage(QserverPageHost& host);

    void ShowNoData() override;

    // Whether "C&reate / Update" may start the operation with these fields.
    static bool canStart(int operation, const CString& flat, const CString& simple, const CString& error,
                         const CString& context);
    // The options byte of an update: what to build, overwrite and stop.
    static uint8_t updateOptions(int operation, int overwrite, int stop);
    // A file name the Qserver's bulk directory can hold: no path, no "..",
    // and short enough for its field.
    static bool plainFileName(const CString& name);

    int overwrite = 0;  // check box 553
    CString comments;   // edit 550
    int operation = 0;  // the option buttons from 1012
    CString errorFile;  // edit 551
    CString location;   // static 604
    CString flatFile;   // edit 549
    CString simpleFile; // edit 599
    int stop = 0;       // check box 552
    CString context;    // edit 1045
    CString simpleLabel, flatLabel, contextLabel;  // statics 1017, 1047, 1022

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnBrowseContext();
    afx_msg void OnStart();
    afx_msg void OnTemplates() { selectOperation(createTemplates); }
    afx_msg void OnBackUp() { selectOperation(backUp); }
    afx_msg void OnBuildFlatFile() { selectOperation(buildFlatFile); }
    afx_msg void OnUpdateFromSimple() { selectOperation(updateFromSimple); }
    afx_msg void OnUpdateFromFlat() { selectOperation(updateFromFlat); }
    afx_msg void OnConvert() { selectOperation(convert); }
    afx_msg void OnFieldChanged() { updateStartButton(); }
    DECLARE_MESSAGE_MAP()

private:
    void resetFields();
    void selectOperation(int op);
    void updateStartButton();
    // Refuses, with a report, what the request's fields cannot carry.
    bool fieldsFit(unsigned failureString);
    int sendOperation();

    BrowseButton browseButton;
    // While the page writes its own fields into the edits.
    bool filling_ = false;
};

}  // namespace qladmin
