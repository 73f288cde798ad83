// Resource ids of the installer.
#pragma once

#define IDC_SETUP_DESTDIR 300
#define IDC_SETUP_NOP 111
#define IDI_SETUP_SYSTEM 500
