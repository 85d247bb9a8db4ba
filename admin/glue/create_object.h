// The Create Object dialog's behaviour (dialog 124): the name of a new
// object of one of four SDB classes, its record created with that name as
// its key, and what the console does next. The dialog window shows this
// state and hands it the administrator's actions.
#pragma once

#include <string>

namespace qladmin {

// A new object's full name as the console takes it: the name, ".", and the
// current SDB context.
std::string consoleObjectName(const std::string& name);
// Whether that full name with its end fits the console's buffer.
bool fitsConsoleBuffer(const std::string& name);

class CreateObjectModel {
public:
    static constexpr int kTemplate = 124;
    enum Control { kName = 8208, kLabel = 8209, kDefine = 8194, kAnother = 8195, kCreate = 1, kCancel = 2 };

    // Type codes 2, 4, 8 and 32 (worktop, device, device group, Qlink group).
    explicit CreateObjectModel(int typeCode);
    static bool supports(int typeCode);

    // OnInitDialog: an empty name; both boxes cleared when both came set;
    // each box enabled only while the other is clear.
    void open();
    void toggleAnother();
    void toggleDefine();
    void nameChanged(const std::string& text);
    // OnOK: false while the dialog stays open (a dot in the name, a name
    // the console could not take back, or the insert failed and was
    // reported); true with `result` 2, 3 or 0.
    bool create(int& result);

    int typeCode = 0;
    int keyAttribute = 0;
    unsigned labelString = 0, anotherString = 0, titleString = 0;
    int helpContext = 0;

    int createAnother = 0;
    int defineAdditional = 0;
    std::string name;
    bool createEnabled = false;
    bool anotherEnabled = true;
    bool defineEnabled = true;
    bool focusName = false;  // the name field gets the focus back

private:
    void enableBoxes();
};

}  // namespace qladmin
