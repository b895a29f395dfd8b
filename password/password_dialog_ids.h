#pragma once
// Ids of the password dialogs and their controls: read by windres, the
// programs and their tests. None of the controls is IDOK or IDCANCEL, the
// dialogs' buttons.
#define IDD_CARD_PASSWORD 200
#define IDD_NEW_PASSWORD 201
#define IDC_PROMPT_TEXT 210
#define IDC_PASSWORD 211
#define IDC_REPEATED_PASSWORD 212
#define IDC_ACCOUNT_KEY 213
#define IDC_PASSWORD_MESSAGE 214
