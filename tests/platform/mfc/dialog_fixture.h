// A modeless dialog of the test resources, made with a dialog procedure that
// records the notifications its controls send.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <mfc/afxwin.h>

// Opens a modeless dialog from a template, lets a test send messages to its controls and keeps the
// WM_COMMAND notifications they answer with. The dialog procedure finds the fixture through the
// window's DWLP_USER slot and appends to one shared list, which codesOf filters by control and
// then empties. A test calls open first, since the other helpers work on the window it stores.
struct Notification {
    int id;
    UINT code;
    bool operator==(const Notification &) const = default;
};

class DialogFixture : public testing::Test {
protected:
    void open(int templateId)
    {
        if (dialog != nullptr) {
            DestroyWindow(dialog);
        }
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(templateId), nullptr, record,
                                    reinterpret_cast<LPARAM>(this));
        ASSERT_NE(dialog, nullptr);
        // Until this slot is set, record finds a null pointer and drops what the controls send
        // during creation. Clearing the list afterwards removes what an earlier dialog left.
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
        seen.clear();
    }
    void TearDown() override
    {
        if (dialog != nullptr) {
            DestroyWindow(dialog);
        }
    }

    HWND item(int id) const { return GetDlgItem(dialog, id); }
    LRESULT send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageA(item(id), message, wParam, lParam);
    }
    LRESULT send(int id, UINT message, WPARAM wParam, const char *text) const
    {
        return send(id, message, wParam, reinterpret_cast<LPARAM>(text));
    }
    std::string text(int id) const
    {
        char buffer[512];
        GetWindowTextA(item(id), buffer, sizeof buffer);
        return buffer;
    }
    // The notifications of one control since the last call.
    std::vector<UINT> codesOf(int id)
    {
        std::vector<UINT> codes;
        for (const Notification &n : seen) {
            if (n.id == id) {
                codes.push_back(n.code);
            }
        }
        // The whole list goes, not just this control's entries: after a call for 101, a call for
        // 102 finds only later notifications.
        seen.clear();
        return codes;
    }

    HWND dialog = nullptr;
    std::vector<Notification> seen;

private:
    static INT_PTR CALLBACK record(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
    {
        auto *self = reinterpret_cast<DialogFixture *>(GetWindowLongPtrA(hwnd, DWLP_USER));
        if (message == WM_COMMAND && self != nullptr) {
            // A wParam of 0x00010065 is stored as id 101, code 1.
            self->seen.push_back({LOWORD(wParam), HIWORD(wParam)});
        }
        return message == WM_INITDIALOG ? TRUE : FALSE;
    }
};
