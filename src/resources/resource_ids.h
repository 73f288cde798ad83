// Numeric identities of the program's resources and controls, shared by the resource
// script and the window code. Plain #defines: the resource compiler reads this file too.
#pragma once

// String table.
#define IDS_CLASS_NAME 1
#define IDS_TITLE 2

// Icons, bitmaps, cursors.
#define IDI_DROP_ZONE 2604
#define IDI_KEY 2605
#define IDI_SETUP 2608
#define IDI_ARCHIVE 2610
#define IDI_EXPLORER 2701
#define IDB_TOOLBAR 700
#define IDB_EXPLORER_TOOLBAR 702

// Drop-zone window.
#define IDC_TOOLBAR 500
#define IDC_STATUS 501
#define IDC_LOG_LIST 502
#define ID_TIMER_STATUS 701

// Toolbar and menu commands (tooltip string ids equal the command ids).
#define CMD_OPEN_FILE 1001
#define CMD_EXPLORER 1002
#define CMD_SETUP 1003
#define CMD_CLOSE 1009
#define CMD_ON_TOP 2002
#define CMD_HELP 2003
#define CMD_SPLIT 2627
#define CMD_ABOUT 3001

// System-menu additions.
#define SYS_SEPARATOR_1 902
#define SYS_SEPARATOR_2 900
#define SYS_SEPARATOR_3 901
#define SYS_OPEN_FILE 6001
#define SYS_ABOUT 6002
#define SYS_HELP 6003
#define SYS_SETUP 6005
#define SYS_ON_TOP 6006

// Setup dialog 100.
#define DLG_SETUP 100
#define IDC_LEVEL_1 1403
#define IDC_LEVEL_9 1411
#define IDC_FORCE_COMPRESSION 1413
#define IDC_AUTOMATIC 1414
#define IDC_FORCE_DECOMPRESSION 1415
#define IDC_RECURSIF 1417
#define IDC_ENCRYPT 1419
#define IDC_DESTINATION 1421
#define IDC_BROWSE_DESTINATION 1422
#define IDC_ASSOC_LAUNCH 1431
#define IDC_ASSOC_SPECIFIC 1432
#define IDC_ASSOC_NONE 1433
#define IDC_CHOOSE_VIEWVER 1434
#define IDC_VIEWVER 1435
#define IDC_REGISTRATION 1400
#define IDC_DESTROY 1450
#define IDC_USE_DESTINATION 1451
#define IDC_WIN95 1452
#define IDC_USE_ARBO 1459
#define IDC_KEY 1470
#define IDC_ALWAYS_ASK_KEY 1471
#define IDC_SETUP_ABOUT 130
#define IDC_SETUP_OPEN 131
#define IDC_SETUP_HELP 1500
#define CMD_SETUP_OK 4545

// About dialog 1000: the last text above the logo and the first below it.
#define DLG_ABOUT 1000
#define IDC_ABOUT_VERSION 1001
#define IDC_ABOUT_TITLE 1002

// Key dialog 5000.
#define DLG_KEY 5000
#define IDC_KEY_FILE 5001
#define IDC_KEY_TEXT 5002

// The key asked before enciphering: typed twice, both fields masked.
#define DLG_NEW_KEY 5010
#define IDC_NEW_KEY_FILE 5011
#define IDC_NEW_KEY_TEXT 5012
#define IDC_NEW_KEY_AGAIN 5013

// Directory creation dialog 6010 and the directory browser template.
#define DLG_NEW_DIRECTORY 6010
#define IDC_NEW_DIRECTORY_PARENT 6001
#define IDC_NEW_DIRECTORY_NAME 6002
#define IDC_BROWSE_CREATE 1024
#define IDC_BROWSE_HELP 1025
#define IDC_BROWSE_CHECK 1040
#define IDC_BROWSE_CURRENT 1088
#define IDC_BROWSE_STATIC 1089
#define IDC_BROWSE_FILES 1120
#define IDC_BROWSE_DIRECTORIES 1121
#define IDC_BROWSE_TYPES 1136
#define IDC_BROWSE_DRIVES 1137
#define IDC_BROWSE_NAME 1152

// Replace dialog 8100.
#define DLG_REPLACE 8100
#define IDC_REPLACE_ALL 8101
#define IDC_REPLACE_NONE 8102
#define IDC_REPLACE_ARCHIVE 8103
#define IDC_REPLACE_TARGET 8104

// Split dialog 200.
#define DLG_SPLIT 200
#define IDC_SPLIT_355 201
#define IDC_SPLIT_710 202
#define IDC_SPLIT_1420 203
#define IDC_SPLIT_2840 204
#define IDC_SPLIT_OTHER 205
#define IDC_SPLIT_OTHER_SIZE 206
#define IDC_SPLIT_DELETE 208
#define IDC_SPLIT_FILE 210
#define IDC_SPLIT_SIZE 211
#define IDC_SPLIT_PIECES 212
#define IDC_SPLIT_LIST 213
#define IDC_SPLIT_SEARCH 250

// Help window; the explorer's help text, the file shipped as Bexplore.hlp.
#define DLG_HELP 7000
#define IDC_HELP_TEXT 7001
#define IDR_EXPLORER_HELP 7002
