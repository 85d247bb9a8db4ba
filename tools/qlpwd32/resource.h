// Identifiers of the password program's dialog and strings (qlpwd32.rc).
#pragma once

#define IDD_PASSWORD_DIALOG 101

#define IDC_OLD_PASSWORD 101
#define IDC_NEW_PASSWORD 102
#define IDC_RETYPED_PASSWORD 103
#define IDC_LOGIN_ID 104
#define IDC_SERVER_NAME 105

#define IDS_NO_LOGIN 3
#define IDS_NO_MATCH 4
#define IDS_SAME_PASSWORD 5
#define IDS_CHANGED 6
#define IDS_NO_SERVERS 7
#define IDS_NOT_CHANGED 8
#define IDS_REJECTED 9
