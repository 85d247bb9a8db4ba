// Windows the terminal tests draw: a call-test dialog with every kind of
// line the layout knows, and a message box.
#pragma once

#include "platform/mfc/terminal/view.h"

namespace tuitest {

// Builds window descriptions by hand, so the terminal tests draw fixed content without a dialog
// behind it. label and control each fill in one ControlView, and the two window functions append
// them to a list in order. The list takes copies, so a field such as password or visible has to be
// set before the push_back. focus is an index into that list and not a control id, so inserting a
// control ahead of the focused one means changing it.
inline tui::ControlView label(int id, const char *text, tui::Align align = tui::Align::Left)
{
    // kind keeps its default here; control sets it explicitly.
    tui::ControlView c;
    c.id = id;
    c.text = text;
    c.align = align;
    return c;
}

inline tui::ControlView control(int id, tui::ControlKind kind, const char *text = "")
{
    tui::ControlView c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    return c;
}

inline tui::WindowView callDialog()
{
    using tui::ControlKind;
    tui::WindowView w;
    w.caption = "Call Test";
    w.controls.push_back(label(1008, "&Server:"));
    tui::ControlView servers = control(1000, ControlKind::ComboBox);
    servers.items = {"PELMORA#CSTA#CSTA#ALPHA", "PELMORA#CSTA#CSTA#BETA"};
    servers.selection = 0;
    w.controls.push_back(servers);
    w.controls.push_back(label(1007, "&User:"));
    w.controls.push_back(control(1001, ControlKind::Edit, "ALICE"));
    w.controls.push_back(label(1003, "&Password:"));
    tui::ControlView password = control(1002, ControlKind::Edit, "secret");
    password.password = true;
    w.controls.push_back(password);
    w.controls.push_back(control(1009, ControlKind::GroupBox, "Make Telephone Call..."));
    w.controls.push_back(label(1010, "&From:"));
    w.controls.push_back(control(1004, ControlKind::Edit, "201"));
    w.controls.push_back(label(1011, "&To:"));
    w.controls.push_back(control(1006, ControlKind::Edit));
    tui::ControlView dial = control(1, ControlKind::PushButton, "&Dial");
    dial.defaultButton = true;
    w.controls.push_back(dial);
    w.controls.push_back(control(2, ControlKind::PushButton, "&Close"));
    tui::ControlView wait = label(1012, "Retrieving server list...", tui::Align::Center);
    // Although hidden, the label stays in the list and takes up index 13.
    wait.visible = false;
    w.controls.push_back(wait);
    w.controls.push_back(control(1013, ControlKind::CheckBox, "&Keep open"));
    // Index 3 is the user name edit, after the server label, the server list and the user label.
    w.focus = 3;
    return w;
}

inline tui::WindowView messageBox(const char *text)
{
    tui::WindowView w;
    w.caption = "Call Test";
    w.controls.push_back(control(0, tui::ControlKind::Icon, "!"));
    w.controls.push_back(label(0xffff, text));
    tui::ControlView ok = control(1, tui::ControlKind::PushButton, "OK");
    ok.defaultButton = true;
    w.controls.push_back(ok);
    // Index 2 is the OK button, after the icon and the text.
    w.focus = 2;
    return w;
}

}  // namespace tuitest
