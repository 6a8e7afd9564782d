/* USER32: window classes, windows and their geometry, message queues and
 * sent messages, focus and activation, painting and carets, keyboard and
 * mouse state, dialogs, menus, accelerators and message boxes, with the
 * platform's names, values and record layouts. Window, dialog and control
 * styles, command identifiers, virtual keys and menu flags are in styles.h. */
#ifndef WINAPI_USER_H
#define WINAPI_USER_H

#include "winapi/types.h"
#include "winapi/styles.h"

/* ---- Window messages ------------------------------------------------- */
#define WM_NULL 0x0000
/* Sent once WM_NCCREATE has succeeded, with lParam pointing at the CREATESTRUCTA; a procedure that
   returns -1 makes CreateWindowExA fail and return NULL. */
#define WM_CREATE 0x0001
/* Arrives while the window still exists and before its children are destroyed; WM_NCDESTROY
   (0x0082) is the last message the window receives. */
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
/* wParam is one of the SIZE_ kinds below; the low word of lParam is the new client width and the
   high word the new client height. */
#define WM_SIZE 0x0005
/* The low word of wParam is a WA_ state and the high word is nonzero when the window is minimized;
   lParam is the window losing or gaining activation. */
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
/* Not an ordinary posted message: it comes out of the queue when nothing else is pending and the
   window has a nonempty update region, and it keeps coming until BeginPaint or ValidateRect
   empties that region. */
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
/* Never reaches a window procedure: GetMessageA returns 0 when it takes this message, and wParam
   carries the code given to PostQuitMessage. */
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_WININICHANGE 0x001A
/* Both names have the same value, 0x001A, so a switch may list only one of them. */
#define WM_SETTINGCHANGE WM_WININICHANGE
#define WM_DEVMODECHANGE 0x001B
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
/* wParam is the window under the cursor and the low word of lParam an HT code from WM_NCHITTEST;
   returning TRUE stops DefWindowProcA from setting its own cursor. */
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_QUEUESYNC 0x0023
/* lParam points at a MINMAXINFO whose members the procedure may lower or raise to bound maximizing
   and tracking. */
#define WM_GETMINMAXINFO 0x0024
#define WM_PAINTICON 0x0026
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_SPOOLERSTATUS 0x002A
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_SETHOTKEY 0x0032
#define WM_GETHOTKEY 0x0033
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_GETOBJECT 0x003D
#define WM_COMPACTING 0x0041
/* lParam points at the WINDOWPOS that SetWindowPos is about to apply; changing its members here
   changes what is applied. */
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_POWER 0x0048
#define WM_COPYDATA 0x004A
#define WM_CANCELJOURNAL 0x004B
/* lParam points at a record that starts with an NMHDR; the control-specific part follows it. */
#define WM_NOTIFY 0x004E
#define WM_INPUTLANGCHANGEREQUEST 0x0050
#define WM_INPUTLANGCHANGE 0x0051
#define WM_TCARD 0x0052
#define WM_HELP 0x0053
#define WM_USERCHANGED 0x0054
#define WM_NOTIFYFORMAT 0x0055
#define WM_CONTEXTMENU 0x007B
/* wParam is GWL_STYLE or GWL_EXSTYLE, telling which style word the STYLESTRUCT in lParam
   describes. */
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_DISPLAYCHANGE 0x007E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
/* The first message a new window gets; returning FALSE makes CreateWindowExA fail before WM_CREATE
   is sent. */
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
/* When wParam is TRUE, lParam points at an NCCALCSIZE_PARAMS and the result may combine the WVR_
   flags; when FALSE, lParam points at a single RECT. */
#define WM_NCCALCSIZE 0x0083
/* The point is in screen coordinates, packed as two signed 16-bit halves of lParam, and the result
   is one of the HT codes below. */
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
/* The answer is a combination of DLGC_ flags that IsDialogMessageA reads to decide which keys it
   keeps for dialog navigation. */
#define WM_GETDLGCODE 0x0087
#define WM_SYNCPAINT 0x0088
/* For the non-client mouse messages from here to 0x00A9, wParam holds the HT code of the point and
   lParam holds screen coordinates. */
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
/* WM_KEYFIRST and WM_KEYLAST bound every keyboard message, 0x0100 to 0x0109, for use as the filter
   range of GetMessageA and PeekMessageA. */
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
/* Produced by TranslateMessage from a WM_KEYDOWN and posted after it, so it is read on the next
   retrieval rather than in place of the key message. */
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
/* The system forms of the key messages, used when Alt is held or F10 is pressed; they carry
   KF_ALTDOWN in the high word of lParam when Alt is down. */
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_UNICHAR 0x0109
#define WM_KEYLAST 0x0109
/* Sent before the dialog is shown; lParam is the parameter given to CreateDialogParamA or
   DialogBoxParamA, and returning TRUE lets the dialog give the focus to the control in wParam. */
#define WM_INITDIALOG 0x0110
/* The low word of wParam is the identifier and the high word the notification code, 0 for a menu
   and 1 for an accelerator; lParam is the control's handle, or NULL when there is no control. */
#define WM_COMMAND 0x0111
/* The four low bits of wParam are the platform's own, so compare wParam & 0xFFF0 with the SC_
   values: 0xF012 masks to 0xF010, SC_MOVE. */
#define WM_SYSCOMMAND 0x0112
/* wParam is the timer identifier and lParam the TIMERPROC, if any, that DispatchMessageA calls
   instead of the window procedure. */
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
/* wParam is MSGF_DIALOGBOX or MSGF_MENU, naming the modal loop that is idle, and lParam the dialog
   or the menu's owner. */
#define WM_ENTERIDLE 0x0121
#define WM_MENURBUTTONUP 0x0122
#define WM_UNINITMENUPOPUP 0x0125
#define WM_CHANGEUISTATE 0x0127
#define WM_UPDATEUISTATE 0x0128
#define WM_QUERYUISTATE 0x0129
/* The WM_CTLCOLOR messages run from 0x0132 to 0x0138; wParam is the control's device context,
   lParam the control, and the answer is the brush to paint its background with. */
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
/* WM_MOUSEFIRST and WM_MOUSELAST span 0x0200 to 0x020E, which takes in both wheel messages. */
#define WM_MOUSEFIRST 0x0200
/* The client-area point is in lParam as two signed 16-bit halves, so a point left of or above the
   client area, possible under capture, must be read as signed; wParam holds MK_ flags. */
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
/* The double-click messages reach only windows whose class has CS_DBLCLKS; other windows get a
   second button-down instead. */
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
/* Unlike the other client mouse messages, lParam holds screen coordinates; the high word of wParam
   is a signed delta in multiples of 120 and the low word holds MK_ flags. */
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSEHWHEEL 0x020E
#define WM_MOUSELAST 0x020E
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_NEXTMENU 0x0213
/* wParam is one of the WMSZ_ edges and lParam points at the dragged window rectangle in screen
   coordinates, which the procedure may change. */
#define WM_SIZING 0x0214
/* Sent to the window losing the mouse capture; lParam is the window gaining it, or NULL. */
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307
#define WM_DRAWCLIPBOARD 0x0308
#define WM_PAINTCLIPBOARD 0x0309
#define WM_VSCROLLCLIPBOARD 0x030A
#define WM_SIZECLIPBOARD 0x030B
#define WM_ASKCBFORMATNAME 0x030C
#define WM_CHANGECBCHAIN 0x030D
#define WM_HSCROLLCLIPBOARD 0x030E
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_HOTKEY 0x0312
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
#define WM_APPCOMMAND 0x0319
#define WM_THEMECHANGED 0x031A
#define WM_CLIPBOARDUPDATE 0x031D
/* Identifiers from WM_USER up to 0x7FFF are for messages private to one window class, which is why
   the DM_ dialog messages below sit at WM_USER and above. */
#define WM_USER 0x0400
/* Identifiers from WM_APP to 0xBFFF are private to the program; RegisterWindowMessageA hands out
   values from 0xC000 upward. */
#define WM_APP 0x8000

/* WM_ACTIVATE states. */
#define WA_INACTIVE 0
/* These states go in the low word of WM_ACTIVATE's wParam; WA_CLICKACTIVE means a mouse click
   caused the activation. */
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

/* WM_MOUSEACTIVATE results. */
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

/* WM_SIZE kinds. */
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
/* SIZE_MAXSHOW and SIZE_MAXHIDE go to the other top-level windows when some window is restored
   from or made maximized. */
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

/* WM_SIZING edges. */
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8

/* WM_SHOWWINDOW reasons. */
#define SW_PARENTCLOSING 1
#define SW_OTHERZOOM 2
#define SW_PARENTOPENING 3
#define SW_OTHERUNZOOM 4

/* WM_SETICON and WM_GETICON kinds. */
#define ICON_SMALL 0
#define ICON_BIG 1
#define ICON_SMALL2 2

/* WM_NCHITTEST results. */
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
/* Only HTCLIENT turns a mouse event into the client-area messages; every other code yields the
   WM_NC form. */
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
/* HTSIZE, and below HTREDUCE and HTZOOM, are other names for codes already defined and add no
   values. */
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTREDUCE HTMINBUTTON
#define HTZOOM HTMAXBUTTON
/* HTSIZEFIRST and HTSIZELAST span the eight sizing-border codes 10 to 17, so one range test finds
   a resize edge; HTBORDER, 18, falls outside it. */
#define HTSIZEFIRST HTLEFT
#define HTSIZELAST HTBOTTOMRIGHT
#define HTOBJECT 19
#define HTCLOSE 20
#define HTHELP 21

/* WM_SYSCOMMAND commands. */
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150
#define SC_DEFAULT 0xF160
#define SC_MONITORPOWER 0xF170
#define SC_CONTEXTHELP 0xF180
/* Not a command but the identifier of separator items in the window menu; its low bits are set, so
   it can never equal a masked command. */
#define SC_SEPARATOR 0xF00F
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE

/* Mouse-message key states. */
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040

/* Keystroke flags in the high word of a key message's lParam. */
#define KF_EXTENDED 0x0100
#define KF_DLGMODE 0x0800
#define KF_MENUMODE 0x1000
#define KF_ALTDOWN 0x2000
#define KF_REPEAT 0x4000
/* Set for WM_KEYUP and WM_SYSKEYUP: HIWORD(lParam) & KF_UP tells a release from a press. */
#define KF_UP 0x8000

/* ---- Window classes ---------------------------------------------------- */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
/* Without this style the window receives no double-click messages; see WM_LBUTTONDBLCLK. */
#define CS_DBLCLKS 0x0008
/* CS_OWNDC and CS_CLASSDC give the windows of the class one kept device context, per window or
   shared by the class. */
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000
/* The only class style above the low 16 bits. */
#define CS_DROPSHADOW 0x00020000

/* Negative indices for GetClassLongA and SetClassLongA select these fields; a nonnegative index is
   a byte offset into the class's cbClsExtra bytes. */
#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
/* The only index for GetClassWord shown here; it yields the atom the class was registered under. */
#define GCW_ATOM (-32)
#define GCL_HICONSM (-34)
/* The GCLP_ indices have the same values as their GCL_ twins but are meant for the pointer-sized
   functions; the size and style fields have no GCLP_ form because they are not pointers. */
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCLP_WNDPROC (-24)
#define GCLP_HICONSM (-34)

/* The system's dialog class and the extra window bytes a dialog class needs. */
#define WC_DIALOG (MAKEINTATOM(0x8002))
/* The extra window bytes a class whose windows use a dialog procedure must request in cbWndExtra;
   the three DWLP_ slots below end at 24 bytes on a 64-bit build and 12 on a 32-bit one, within
   these 30. */
#define DLGWINDOWEXTRA 30

/* ---- Windows ----------------------------------------------------------- */
#define CW_USEDEFAULT ((int)0x80000000)

/* HWND_DESKTOP, as a parent or a MapWindowPoints end, means the screen; HWND_TOP shares the value
   0 but is an insertAfter argument for SetWindowPos. */
#define HWND_DESKTOP ((HWND)0)
#define HWND_TOP ((HWND)0)
/* HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST are likewise insertAfter values that no real handle
   can take. */
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
/* As the parent in CreateWindowExA this makes a message-only window, which is never shown and
   never listed among the top-level windows. */
#define HWND_MESSAGE ((HWND)-3)
/* As the target of PostMessageA or SendMessageA this addresses every top-level window rather than
   one. */
#define HWND_BROADCAST ((HWND)0xFFFF)

/* Negative indices for GetWindowLongA and SetWindowLongA select these fields; nonnegative ones are
   byte offsets into the window's cbWndExtra bytes, which is where the DWL_ values land. */
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
/* GWL_USERDATA names one pointer-sized value every window carries for its program's own use,
   commonly the address of an object standing behind the window. */
#define GWL_USERDATA (-21)
/* Same values as the GWL_ indices, for GetWindowLongPtrA and SetWindowLongPtrA. */
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)

/* Dialog window values: the 32-bit indices of GetWindowLongA and the
 * pointer-sized ones of GetWindowLongPtrA (the same on a 32-bit build). */
#define DWL_MSGRESULT 0
/* The 32-bit offsets are fixed at 0, 4 and 8 bytes; DWL_MSGRESULT at 0 holds the answer a dialog
   procedure leaves for a message it returned TRUE for. */
#define DWL_DLGPROC 4
#define DWL_USER 8
/* The pointer-sized offsets follow the sizes of LRESULT and DLGPROC, so on a 64-bit build they are
   0, 8 and 16, and on a 32-bit build 0, 4 and 8, equal to the DWL_ values. */
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC (DWLP_MSGRESULT + sizeof(LRESULT))
/* Both DWLP_ sums involve sizeof and so have an unsigned type, though the functions take a signed
   int index. */
#define DWLP_USER (DWLP_DLGPROC + sizeof(DLGPROC))

/* GetWindow commands: the first four walk the z-order of the window's siblings, the next two go to
   the owner or the first child. */
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
/* GW_OWNER gives the owner, which is not the parent; a top-level window can have an owner and no
   parent. */
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
#define GW_MAX 6

/* GetAncestor kinds: GA_PARENT never returns an owner, GA_ROOT climbs parents to the top-level
   window, GA_ROOTOWNER then also climbs owners. */
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

/* Flags for ChildWindowFromPointEx that combine to pass over hidden, disabled or transparent
   children when finding the child at a point. */
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

/* ShowWindow commands. */
#define SW_HIDE 0
/* SW_SHOWNORMAL and SW_NORMAL are two names for 1, as are SW_SHOWMAXIMIZED and SW_MAXIMIZE for 3. */
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
/* Asks for the show command the program was started with, the showCommand argument WinMain
   receives. */
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11
/* The highest command value, so a command above SW_MAX is out of range. */
#define SW_MAX 11

/* SetWindowPos flags. */
#define SWP_NOSIZE 0x0001
/* SWP_ flags combine; SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER, 0x0007, leaves position, size and
   order alone so that only the remaining flags, such as SWP_FRAMECHANGED, take effect. */
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
/* Makes SetWindowPos send WM_NCCALCSIZE even when the size stays the same, which is needed after a
   style change alters the frame. */
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
/* Two further names for flags already defined, with no values of their own. */
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

/* WM_NCCALCSIZE results. */
#define WVR_ALIGNTOP 0x0010
/* Results of WM_NCCALCSIZE, allowed only when its wParam is TRUE. */
#define WVR_ALIGNLEFT 0x0020
#define WVR_ALIGNBOTTOM 0x0040
#define WVR_ALIGNRIGHT 0x0080
#define WVR_HREDRAW 0x0100
#define WVR_VREDRAW 0x0200
/* WVR_HREDRAW | WVR_VREDRAW, 0x0300. */
#define WVR_REDRAW (WVR_HREDRAW | WVR_VREDRAW)
/* Tells the caller that the second and third rectangles of NCCALCSIZE_PARAMS hold the destination
   and source of the client area to keep. */
#define WVR_VALIDRECTS 0x0400

/* RedrawWindow flags. */
#define RDW_INVALIDATE 0x0001
/* RedrawWindow flags come in opposing pairs, such as RDW_INVALIDATE and RDW_VALIDATE or RDW_ERASE
   and RDW_NOERASE; each call names what to add to or remove from the update region. */
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
/* RDW_UPDATENOW paints before RedrawWindow returns instead of leaving a WM_PAINT in the queue;
   RDW_ERASENOW only erases then. */
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

/* ---- Messages and queues ----------------------------------------------- */
#define PM_NOREMOVE 0x0000
/* PM_NOREMOVE is 0, so calling PeekMessageA with no flags only looks; PM_REMOVE takes the message,
   and either may be combined with the PM_QS_ filters below. */
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

/* Queue-status bits, tested with GetQueueStatus, which reports them in both halves of its result. */
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_ALLPOSTMESSAGE 0x0100
#define QS_RAWINPUT 0x0400
#define QS_TOUCH 0x0800
#define QS_POINTER 0x1000
/* QS_MOUSEMOVE | QS_MOUSEBUTTON, which is 0x0006. */
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
/* 0x0006 | 0x0001 | 0x0400 | 0x0800 | 0x1000 gives 0x1C07. */
#define QS_INPUT (QS_MOUSE | QS_KEY | QS_RAWINPUT | QS_TOUCH | QS_POINTER)
/* QS_INPUT with posted, timer, paint and hot-key bits: 0x1C07 | 0x0008 | 0x0010 | 0x0020 | 0x0080
   gives 0x1CBF. */
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
/* QS_ALLEVENTS plus sent messages, 0x1CBF | 0x0040, gives 0x1CFF. */
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)
/* The PM_QS_ filters are queue-status bits moved into the high word of PeekMessageA's flags:
   PM_QS_INPUT is 0x1C070000 and PM_QS_PAINT 0x00200000. */
#define PM_QS_INPUT (QS_INPUT << 16)
/* Posted messages, hot keys and timers filter together: (0x0008 | 0x0080 | 0x0010) << 16 gives
   0x00980000. */
#define PM_QS_POSTMESSAGE ((QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16)
#define PM_QS_PAINT (QS_PAINT << 16)
#define PM_QS_SENDMESSAGE (QS_SENDMESSAGE << 16)

/* Bounds of SetTimer's elapse in milliseconds: 10 at the low end and 2147483647, about 24.8 days,
   at the high end. */
#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

/* SendMessageTimeoutA flags; SMTO_NORMAL is 0, so passing no flags lets the sender go on handling
   incoming sent messages while it waits. */
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008

/* Results of InSendMessageEx: ISMEX_NOSEND, 0, means the thread is not handling a message sent
   from another thread, and the other bits tell how the sender sent it and whether it has already
   been answered. */
#define ISMEX_NOSEND 0x00000000
#define ISMEX_SEND 0x00000001
#define ISMEX_NOTIFY 0x00000002
#define ISMEX_CALLBACK 0x00000004
#define ISMEX_REPLIED 0x00000008

/* WM_ENTERIDLE sources. */
#define MSGF_DIALOGBOX 0
/* Values of WM_ENTERIDLE's wParam naming the modal loop that sends it. */
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2

/* MapVirtualKeyA translations. */
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
#define MAPVK_VSC_TO_VK_EX 3

/* ---- Dialogs ----------------------------------------------------------- */
#define DM_GETDEFID (WM_USER + 0)
/* DM_GETDEFID answers with the default push button's identifier in the low word and DC_HASDEFID in
   the high word, so IDOK as default gives 0x534B0001; a high word without DC_HASDEFID means no
   default button. */
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

/* DLGC_ flags combine in the answer to WM_GETDLGCODE. */
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
/* DLGC_WANTMESSAGE shares 0x0004 with DLGC_WANTALLKEYS, so the two cannot be told apart in an
   answer. */
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
/* DLGC_DEFPUSHBUTTON and DLGC_UNDEFPUSHBUTTON let the dialog find push buttons and move the
   default marking between them. */
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

/* ---- Controls: notifications and messages ----------------------------- */
#define BN_CLICKED 0
/* Button notifications go in the high word of WM_COMMAND's wParam, with the button's identifier in
   the low word. */
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
/* Older names for BN_HILITE, BN_UNHILITE and BN_DOUBLECLICKED, with no values of their own. */
#define BN_PUSHED BN_HILITE
#define BN_UNPUSHED BN_UNHILITE
#define BN_DBLCLK BN_DOUBLECLICKED
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

/* Button messages sent to the control itself with SendMessageA or SendDlgItemMessageA. */
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BM_SETDONTCLICK 0x00F8
/* BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE are the values BM_GETCHECK answers, one at a
   time; BST_PUSHED and BST_FOCUS are further bits that BM_GETSTATE may add to them. */
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
/* BST_PUSHED and BST_FOCUS are single bits, so a BM_GETSTATE answer of 0x0009 means checked with
   the focus. */
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

/* Edit notifications travel in the high word of WM_COMMAND's wParam, like the button ones. */
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602
#define EN_ALIGN_LTR_EC 0x0700
#define EN_ALIGN_RTL_EC 0x0701

/* Edit messages; EM_GETSEL answers with the start of the selection in the low word and its end in
   the high word. */
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SETRECT 0x00B3
#define EM_SETRECTNP 0x00B4
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_SETHANDLE 0x00BC
#define EM_GETHANDLE 0x00BD
#define EM_GETTHUMB 0x00BE
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_FMTLINES 0x00C8
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETTABSTOPS 0x00CB
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_SETWORDBREAKPROC 0x00D0
#define EM_GETWORDBREAKPROC 0x00D1
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
#define EM_GETLIMITTEXT 0x00D5
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7
/* Margin selectors for EM_SETMARGINS, which combine; the margins themselves travel in the two
   halves of lParam. */
#define EC_LEFTMARGIN 0x0001
#define EC_RIGHTMARGIN 0x0002
/* Asks for margins derived from the control's font, taking the place of an explicit width. */
#define EC_USEFONTINFO 0xFFFF

/* Static control notifications; they reach the parent only for controls that have the SS_NOTIFY
   style. */
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173

/* List box answers: LB_ERR, -1, for a failed request or an empty selection, LB_ERRSPACE when
   memory runs out. */
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
/* As a notification in WM_COMMAND's high word, -2 arrives as 0xFFFE; the combo box's CBN_ERRSPACE
   below is -1 and arrives as 0xFFFF. */
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_SELITEMRANGEEX 0x0183
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_DIR 0x018D
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTABSTOPS 0x0192
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETCOLUMNWIDTH 0x0195
#define LB_ADDFILE 0x0196
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SELITEMRANGE 0x019B
#define LB_SETANCHORINDEX 0x019C
#define LB_GETANCHORINDEX 0x019D
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_SETLOCALE 0x01A5
#define LB_GETLOCALE 0x01A6
#define LB_SETCOUNT 0x01A7
#define LB_INITSTORAGE 0x01A8
#define LB_ITEMFROMPOINT 0x01A9

/* Combo box answers follow the same pattern as the list box ones: CB_ERR is -1 and CB_ERRSPACE -2. */
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
/* This notification is -1, unlike LBN_ERRSPACE, which is -2. */
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_DIR 0x0145
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETEXTENDEDUI 0x0155
#define CB_GETEXTENDEDUI 0x0156
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_SETLOCALE 0x0159
#define CB_GETLOCALE 0x015A
#define CB_GETTOPINDEX 0x015B
#define CB_SETTOPINDEX 0x015C
#define CB_GETHORIZONTALEXTENT 0x015D
#define CB_SETHORIZONTALEXTENT 0x015E
#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
#define CB_INITSTORAGE 0x0161

/* Messages for a scroll bar control, the window behind SB_CTL. */
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA
/* Bar selectors: SB_HORZ and SB_VERT are a window's own scroll bars, SB_CTL a scroll bar control,
   SB_BOTH both of a window's bars at once. */
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
/* Request codes in the low word of WM_HSCROLL and WM_VSCROLL wParam; the vertical and horizontal
   names share values, so SB_LINEUP and SB_LINELEFT are both 0. */
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
/* For SB_THUMBPOSITION and SB_THUMBTRACK the high word of wParam holds the thumb position, which
   is only 16 bits wide. */
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

/* ---- Menus and accelerators ------------------------------------------- */
#define MIIM_STATE 0x00000001
/* MIIM_ bits in fMask tell GetMenuItemInfoA and SetMenuItemInfoA which members of MENUITEMINFOA to
   read or write; members whose bit is clear are left alone. */
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
/* MIIM_TYPE covers fType and dwTypeData together; MIIM_FTYPE, MIIM_STRING and MIIM_BITMAP cover
   the same ground one member at a time. */
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

/* ---- Message boxes ----------------------------------------------------- */
#define MB_OK 0x00000000
/* Button sets are numbered values, not bits: MB_YESNOCANCEL, 3, equals MB_OKCANCEL |
   MB_ABORTRETRYIGNORE, so a set is tested by comparing style & MB_TYPEMASK with it. */
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
#define MB_CANCELTRYCONTINUE 0x00000006
/* The icons are also numbered within one nibble: MB_ICONEXCLAMATION, 0x30, contains the
   MB_ICONHAND bit, so style & MB_ICONHAND alone would take an exclamation for a hand. */
#define MB_ICONHAND 0x00000010
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONASTERISK 0x00000040
#define MB_USERICON 0x00000080
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x00000000
/* (style & MB_DEFMASK) >> 8 gives the zero-based default button: MB_DEFBUTTON2 yields 1. */
#define MB_DEFBUTTON2 0x00000100
#define MB_DEFBUTTON3 0x00000200
#define MB_DEFBUTTON4 0x00000300
#define MB_APPLMODAL 0x00000000
/* MB_APPLMODAL is 0, so a style with neither of these bits is application-modal. */
#define MB_SYSTEMMODAL 0x00001000
#define MB_TASKMODAL 0x00002000
#define MB_HELP 0x00004000
#define MB_NOFOCUS 0x00008000
#define MB_SETFOREGROUND 0x00010000
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000
#define MB_TOPMOST 0x00040000
#define MB_RIGHT 0x00080000
#define MB_RTLREADING 0x00100000
#define MB_SERVICE_NOTIFICATION 0x00200000
/* The masks split a message box style into its parts, as a handler reading MessageBoxInfo::style
   might: 0x24 gives type 0x4, MB_YESNO, and icon 0x20, MB_ICONQUESTION. */
#define MB_TYPEMASK 0x0000000F
/* Compare the masked value with one MB_ICON constant rather than testing bits, because the icon
   values overlap. */
#define MB_ICONMASK 0x000000F0
#define MB_DEFMASK 0x00000F00
/* The mode mask takes in MB_SYSTEMMODAL and MB_TASKMODAL; the application-modal value is the zero
   case. */
#define MB_MODEMASK 0x00003000
/* The miscellaneous mask holds MB_HELP and MB_NOFOCUS; no mask covers the flags from
   MB_SETFOREGROUND upward, which are tested one by one. */
#define MB_MISCMASK 0x0000C000

#ifndef RC_INVOKED

/* Everything from here to WINAPI_END_DECLS is types and prototypes; the RC_INVOKED guard keeps a
   resource compiler, which needs only the values above, from reading them. */
WINAPI_BEGIN_DECLS

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
/* A dialog procedure answers TRUE for a message it handled and FALSE to let the dialog's default
   handling run; an answer beyond TRUE is left in the DWLP_MSGRESULT slot. */
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
/* Enumeration stops as soon as the callback returns FALSE. */
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
/* The callback gets the timer's window, WM_TIMER, the timer identifier and the system time in
   milliseconds. */
typedef VOID(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

/* A retrieved message; time and pt are stamped when the message enters the queue and are what
   GetMessageTime and GetMessagePos report for the last one retrieved. */
typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

/* cbSize must be set to sizeof(WNDCLASSEXA); it is the only difference from WNDCLASSA apart from
   the small icon. */
typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    /* cbClsExtra and cbWndExtra reserve bytes per class and per window that GetClassLongA and
       GetWindowLongA reach by nonnegative offset; a dialog class needs at least DLGWINDOWEXTRA
       here. */
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    /* May hold a system colour index plus one instead of a brush handle, so that the index 0 still
       differs from a null brush. */
    HBRUSH hbrBackground;
    /* Like lpszClassName, this may be a string or a resource identifier in integer form. */
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    /* NULL asks for a small icon derived from hIcon. */
    HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;
typedef WNDCLASSEXA WNDCLASSEX;

/* The older class record: no cbSize and no small icon. */
typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;
typedef WNDCLASSA WNDCLASS;

typedef struct tagCREATESTRUCTA {
    /* The last argument of CreateWindowExA, handed back here to WM_NCCREATE and WM_CREATE. */
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    /* The size and position come in the order cy, cx, y, x, the reverse of CreateWindowExA's
       arguments, as the platform lays the record out. */
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;
typedef CREATESTRUCTA CREATESTRUCT;
typedef LPCREATESTRUCTA LPCREATESTRUCT;

/* Passed by WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED; flags holds the SWP_ flags of the
   change. */
typedef struct tagWINDOWPOS {
    HWND hwnd;
    /* A sibling handle or one of HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST. */
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

typedef struct tagNCCALCSIZE_PARAMS {
    /* On entry the first rectangle is the proposed window rectangle, and WM_NCCALCSIZE replaces it
       with the client rectangle; the other two matter only with WVR_VALIDRECTS, and lppos carries
       the move behind it. */
    RECT rgrc[3];
    PWINDOWPOS lppos;
} NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

typedef struct tagMINMAXINFO {
    /* Not used; it keeps the later members at their platform offsets. */
    POINT ptReserved;
    /* The size and top-left corner the window takes when maximized; the track sizes bound a resize
       by dragging. */
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *PMINMAXINFO, *LPMINMAXINFO;

/* The old and new style words around a SetWindowLongA on GWL_STYLE or GWL_EXSTYLE. */
typedef struct tagSTYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    /* TRUE when the background still has to be erased, because WM_ERASEBKGND was not handled
       during BeginPaint. */
    BOOL fErase;
    /* The part of the client area to paint; drawing outside it through this device context is
       clipped. */
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    /* Keeps the record at the platform's size so that programs can allocate and pass it unchanged. */
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

/* Starts every WM_NOTIFY record; code is the notification, and idFrom the sender's identifier,
   widened to pointer size. */
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;

/* One accelerator entry: with natural alignment a byte of padding follows fVirt, so the record is
   6 bytes. */
typedef struct tagACCEL {
    /* Flags saying whether key is a virtual key or a character and which of Shift, Control and Alt
       must be held. */
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

/* cbSize must be set to sizeof(MENUITEMINFOA) before either MENUITEMINFOA call. */
typedef struct tagMENUITEMINFOA {
    UINT cbSize;
    /* Holds MIIM_ bits naming which of the following members the call uses. */
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    /* For a text item, the string; when reading, a buffer whose size is given in cch. */
    LPSTR dwTypeData;
    /* On reading, the buffer size in characters on entry and the text length on return. */
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;
typedef MENUITEMINFOA MENUITEMINFO;

/* Menu templates as LoadMenuIndirectA takes them. */
typedef void MENUTEMPLATEA;
/* A menu template is an untyped run of bytes, so LoadMenuIndirectA takes only its address. */
typedef void* LPMENUTEMPLATEA;

/* Dialog templates are WORD-aligned byte streams: the records that start
 * them are packed as the platform packs them. */
#pragma pack(push, 2)
typedef struct {
    /* Packed to 2 so the record is 18 bytes, 4 + 4 + 2 + 4 × 2, as in a template; natural 4-byte
       alignment would pad it to 20 and shift everything that follows. */
    DWORD style;
    DWORD dwExtendedStyle;
    /* The number of DLGITEMTEMPLATE records that follow the dialog's variable-length menu, class
       and title fields. */
    WORD cdit;
    /* Position and size are in dialog units, which MapDialogRect converts to pixels. */
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE, *LPDLGTEMPLATEA;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef LPCDLGTEMPLATEA LPCDLGTEMPLATE;

/* Also 18 bytes under the same packing, 4 + 4 + 4 × 2 + 2; in a template each item record starts
   on a DWORD boundary and is followed by its class, title and creation data. */
typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    /* Only 16 bits wide here, so a control identifier read from a template cannot exceed 0xFFFF. */
    WORD id;
} DLGITEMTEMPLATE, *LPDLGITEMTEMPLATEA;
#pragma pack(pop)

/* Window classes. */
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass);
/* Both registering functions return the class atom, or 0 when registration fails. */
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
/* A class can be unregistered only once no window of it remains. */
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA windowClass);
BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass);
/* The index is a GCL_ value or a byte offset into the class's extra bytes. */
DWORD WINAPI GetClassLongA(HWND window, int index);
DWORD WINAPI SetClassLongA(HWND window, int index, LONG value);
ULONG_PTR WINAPI GetClassLongPtrA(HWND window, int index);
ULONG_PTR WINAPI SetClassLongPtrA(HWND window, int index, LONG_PTR value);
WORD WINAPI GetClassWord(HWND window, int index);
int WINAPI GetClassNameA(HWND window, LPSTR buffer, int bufferSize);
/* The same name always yields the same identifier, taken from 0xC000 to 0xFFFF, so separate
   windows agree on it without sharing a constant. */
UINT WINAPI RegisterWindowMessageA(LPCSTR name);

/* Windows. */
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
/* The non-extended form is CreateWindowExA with an extended style of 0. */
#define CreateWindowA(className, windowName, style, x, y, width, height, parent, menu, instance, parameter) \
    CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, parameter)
/* Sends WM_DESTROY and then WM_NCDESTROY to the window, destroying its children and owned windows
   along the way. */
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsChild(HWND parent, HWND window);
HWND WINAPI GetParent(HWND window);
HWND WINAPI SetParent(HWND window, HWND newParent);
/* The kind is one of the GA_ values above. */
HWND WINAPI GetAncestor(HWND window, UINT kind);
HWND WINAPI GetWindow(HWND window, UINT command);
HWND WINAPI GetTopWindow(HWND window);
HWND WINAPI GetDesktopWindow(void);
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM parameter);
BOOL WINAPI EnumWindows(WNDENUMPROC callback, LPARAM parameter);
BOOL WINAPI EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM parameter);
DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId);
/* The index is a GWL_ value, a DWL_ slot, or a byte offset into the window's extra bytes. */
LONG WINAPI GetWindowLongA(HWND window, int index);
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
/* The pointer-sized forms take the GWLP_ and DWLP_ indices; on a 32-bit build they match the LONG
   forms. */
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
WORD WINAPI GetWindowWord(HWND window, int index);
WORD WINAPI SetWindowWord(HWND window, int index, WORD value);
/* Calls a procedure taken from GWLP_WNDPROC, which is how a subclassing procedure hands messages
   on to the one it replaced. */
LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* Returns the number of characters copied, not counting the terminating null, and truncates text
   that does not fit bufferSize. */
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int bufferSize);
int WINAPI GetWindowTextLengthA(HWND window);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
/* A child window's identifier is the value passed as its menu argument to CreateWindowExA. */
int WINAPI GetDlgCtrlID(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsWindowEnabled(HWND window);
BOOL WINAPI IsIconic(HWND window);
BOOL WINAPI IsZoomed(HWND window);
/* The result is the previous state: nonzero when the window was disabled before the call. */
BOOL WINAPI EnableWindow(HWND window, BOOL enable);

/* Geometry. */
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
/* With repaint FALSE the window is moved without being marked for painting. */
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI BringWindowToTop(HWND window);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
/* The result packs the horizontal offset applied in its low word and the vertical one in its high
   word. */
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND WINAPI WindowFromPoint(POINT point);
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
/* Grows a client rectangle into the window rectangle the style needs; pass the result to
   CreateWindowExA to get that client size. */
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);

/* Rectangles and points. */
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
/* Rectangles exclude their right and bottom edges: {0, 0, 10, 10} covers x and y from 0 to 9. */
BOOL WINAPI SetRectEmpty(LPRECT rect);
BOOL WINAPI CopyRect(LPRECT destination, const RECT* source);
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
/* True when right <= left or bottom <= top, so {5, 0, 5, 10} is empty. */
BOOL WINAPI IsRectEmpty(const RECT* rect);
BOOL WINAPI EqualRect(const RECT* first, const RECT* second);
/* Because the right and bottom edges are excluded, the point (10, 5) is outside {0, 0, 10, 10}. */
BOOL WINAPI PtInRect(const RECT* rect, POINT point);
/* When the two do not overlap the destination is set empty and the result is FALSE. */
BOOL WINAPI IntersectRect(LPRECT destination, const RECT* first, const RECT* second);
BOOL WINAPI UnionRect(LPRECT destination, const RECT* first, const RECT* second);
/* The source is reduced only when the subtracted rectangle covers it fully along one axis;
   otherwise the first rectangle is copied unchanged. */
BOOL WINAPI SubtractRect(LPRECT destination, const RECT* first, const RECT* second);

/* Messages and queues. */
BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
/* GetMessageA returns 0 for WM_QUIT and -1 on error, so a loop must test for greater than zero;
   PeekMessageA returns at once, with FALSE when nothing matches. */
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
/* Blocks until new input arrives; the host's idle handler runs just before this wait. */
BOOL WINAPI WaitMessage(void);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
/* Posts WM_QUIT with the exit code in wParam, ending a GetMessageA loop. */
void WINAPI PostQuitMessage(int exitCode);
/* A window of another thread receives the message only when that thread next retrieves messages,
   so the call blocks until then. */
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* The answer comes back through result; the return value is nonzero when the call completed and 0
   on timeout. */
LRESULT WINAPI SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
    UINT timeout, DWORD_PTR* result);
/* Returns without waiting when the window belongs to another thread; for a window of the calling
   thread it behaves like SendMessageA. */
BOOL WINAPI SendNotifyMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI InSendMessage(void);
DWORD WINAPI InSendMessageEx(LPVOID reserved);
/* Lets a thread handling a message sent from another thread release the sender early with an
   answer. */
BOOL WINAPI ReplyMessage(LRESULT result);
/* Posts a WM_CHAR for a key message that yields a character; call it before DispatchMessageA so
   the character follows the key. */
BOOL WINAPI TranslateMessage(const MSG* message);
LRESULT WINAPI DispatchMessageA(const MSG* message);
LONG WINAPI GetMessageTime(void);
/* The screen point of the last retrieved message, x in the low word and y in the high word, both
   signed. */
DWORD WINAPI GetMessagePos(void);
/* The high word holds the kinds of message now in the queue and the low word those added since the
   last check. */
DWORD WINAPI GetQueueStatus(UINT flags);
/* For a window, id is the timer's identifier and the return value nonzero on success; with no
   window the given id is ignored and the return value is a new identifier. */
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* Keyboard and mouse. */
SHORT WINAPI GetKeyState(int virtualKey);
/* GetKeyState reflects the keys as of the last message read, while GetAsyncKeyState reads them
   now; in both the sign bit means down, so GetKeyState(VK_SHIFT) < 0 tests Shift. */
SHORT WINAPI GetAsyncKeyState(int virtualKey);
/* Fills a 256-byte array, one byte per virtual key, with bit 0x80 for down and 0x01 for toggled. */
BOOL WINAPI GetKeyboardState(LPBYTE state);
BOOL WINAPI SetKeyboardState(LPBYTE state);
/* The translation is one of the MAPVK_ values; a result of 0 means none. */
UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType);
/* The low byte is the virtual key and the high byte the shift state, with 1 for Shift, so 'A'
   gives 0x0141; -1 means no key yields the character. */
SHORT WINAPI VkKeyScanA(CHAR character);
/* Sends all mouse input to the window until ReleaseCapture; returns the window that had the
   capture before. */
HWND WINAPI SetCapture(HWND window);
BOOL WINAPI ReleaseCapture(void);
HWND WINAPI GetCapture(void);
BOOL WINAPI GetCursorPos(LPPOINT point);
BOOL WINAPI SetCursorPos(int x, int y);
UINT WINAPI GetDoubleClickTime(void);
/* The host counts each call; see beepCount. */
BOOL WINAPI MessageBeep(UINT type);

/* Focus and activation. */
HWND WINAPI SetFocus(HWND window);
/* Returns NULL when the focus belongs to no window of the calling thread. */
HWND WINAPI GetFocus(void);
HWND WINAPI SetActiveWindow(HWND window);
HWND WINAPI GetActiveWindow(void);
/* The host's keyDown and keyUp send keys to the foreground window's thread. */
BOOL WINAPI SetForegroundWindow(HWND window);
HWND WINAPI GetForegroundWindow(void);

/* Painting and carets. */
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
/* Removes the rectangle from the update region, or all of it for NULL, so no WM_PAINT is produced
   for that area. */
BOOL WINAPI ValidateRect(HWND window, const RECT* rect);
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
/* Sends WM_PAINT straight to the window procedure, skipping the queue, when the update region is
   not empty. */
BOOL WINAPI UpdateWindow(HWND window);
BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
/* Validates the update region, sends WM_ERASEBKGND when erasing is due, and fills the PAINTSTRUCT;
   every call must be matched by EndPaint. */
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
/* A thread has at most one caret; creating it hides any earlier one, and the caret starts hidden
   until ShowCaret. */
BOOL WINAPI CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL WINAPI DestroyCaret(void);
/* Hide and show calls nest: two HideCaret calls need two ShowCaret calls before the caret appears
   again. */
BOOL WINAPI HideCaret(HWND window);
BOOL WINAPI ShowCaret(HWND window);
BOOL WINAPI SetCaretPos(int x, int y);
BOOL WINAPI GetCaretPos(LPPOINT point);
UINT WINAPI GetCaretBlinkTime(void);
BOOL WINAPI SetCaretBlinkTime(UINT milliseconds);

/* Dialogs. */
HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
    LPARAM parameter);
/* Both forms return the dialog window without a modal loop, so the program's own loop must pass
   its messages through IsDialogMessageA. */
HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
    DLGPROC procedure, LPARAM parameter);
/* The short forms pass a parameter of 0 to WM_INITDIALOG. */
#define CreateDialogA(instance, name, parent, procedure) CreateDialogParamA(instance, name, parent, procedure, 0)
#define CreateDialogIndirectA(instance, dialogTemplate, parent, procedure) \
    CreateDialogIndirectParamA(instance, dialogTemplate, parent, procedure, 0)
/* Runs a modal loop and returns the value given to EndDialog, or -1 when the dialog could not be
   created. */
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
    LPARAM parameter);
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
    DLGPROC procedure, LPARAM parameter);
#define DialogBoxA(instance, name, parent, procedure) DialogBoxParamA(instance, name, parent, procedure, 0)
#define DialogBoxIndirectA(instance, dialogTemplate, parent, procedure) \
    DialogBoxIndirectParamA(instance, dialogTemplate, parent, procedure, 0)
/* Only marks the dialog to end; the modal loop in DialogBoxParamA destroys it and returns result. */
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
/* Returns TRUE when it handled the message, which the caller must then neither translate nor
   dispatch. */
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG message);
HWND WINAPI GetDlgItem(HWND dialog, int id);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
/* Returns the number of characters copied, like GetWindowTextA. */
UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferSize);
BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
/* translated is set FALSE when the text is not a number in range; the return value is then 0. */
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
/* Checks checkId and unchecks every other button from firstId to lastId. */
BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
/* Converts dialog units, the unit of DLGTEMPLATE coordinates, to pixels for this dialog's font. */
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
/* The horizontal base unit is in the low word and the vertical in the high word. */
LONG WINAPI GetDialogBaseUnits(void);

/* Menus. */
HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
/* Also destroys the menu's submenus. */
BOOL WINAPI DestroyMenu(HMENU menu);
BOOL WINAPI IsMenu(HMENU menu);
HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name);
HMENU WINAPI LoadMenuIndirectA(const MENUTEMPLATEA* menuTemplate);
HMENU WINAPI GetMenu(HWND window);
/* A menu left attached to a window is destroyed along with it; SetMenu does not destroy the menu
   it replaces. */
BOOL WINAPI SetMenu(HWND window, HMENU menu);
/* The host records the mark, readable through menuBarMarked. */
BOOL WINAPI DrawMenuBar(HWND window);
/* Returns NULL when the item at the position opens no submenu. */
HMENU WINAPI GetSubMenu(HMENU menu, int position);
int WINAPI GetMenuItemCount(HMENU menu);
/* Returns 0xFFFFFFFF for an item that opens a submenu or does not exist. */
UINT WINAPI GetMenuItemID(HMENU menu, int position);
/* Returns 0xFFFFFFFF when the item does not exist; for an item opening a submenu, the high byte is
   the submenu's item count. */
UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable);
/* Returns the previous check state, or 0xFFFFFFFF when the item does not exist. */
DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);
int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int bufferSize, UINT flags);
/* With MF_POPUP in flags, idOrSubmenu is a submenu handle instead of a command identifier. */
BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
BOOL WINAPI InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
BOOL WINAPI GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info);
BOOL WINAPI SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
/* RemoveMenu detaches an item's submenu without destroying it; DeleteMenu below destroys it. */
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL WINAPI GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect);

/* Accelerators. */
HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
/* The table is copied, so the caller keeps ownership of entries. */
HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count);
BOOL WINAPI DestroyAcceleratorTable(HACCEL table);
/* With entries NULL, returns the number of entries the table holds, so a caller can size its
   buffer first. */
int WINAPI CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count);
/* When this returns nonzero the message has become a WM_COMMAND or WM_SYSCOMMAND and must not be
   passed to TranslateMessage or DispatchMessageA. */
int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message);
/* Unlike the other plain names, this one is defined here beside its function instead of in the
   list below. */
#define TranslateAccelerator TranslateAcceleratorA

/* Message boxes. */
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

/* The program's entry point, which the program defines. */
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

/* The ANSI forms under their plain names, as programs write them. */
#define RegisterClassEx RegisterClassExA
/* Only ANSI functions are declared, so each plain name maps to its A form, with no wide
   counterpart. */
#define RegisterClass RegisterClassA
#define UnregisterClass UnregisterClassA
#define GetClassInfoEx GetClassInfoExA
#define GetClassInfo GetClassInfoA
#define GetClassLong GetClassLongA
#define SetClassLong SetClassLongA
#define GetClassLongPtr GetClassLongPtrA
#define SetClassLongPtr SetClassLongPtrA
#define GetClassName GetClassNameA
#define RegisterWindowMessage RegisterWindowMessageA
#define CreateWindowEx CreateWindowExA
#define CreateWindow CreateWindowA
#define FindWindow FindWindowA
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
#define CallWindowProc CallWindowProcA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define SetWindowText SetWindowTextA
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define SendMessage SendMessageA
#define SendMessageTimeout SendMessageTimeoutA
#define SendNotifyMessage SendNotifyMessageA
#define DispatchMessage DispatchMessageA
#define DefWindowProc DefWindowProcA
#define MapVirtualKey MapVirtualKeyA
#define VkKeyScan VkKeyScanA
#define CreateDialogParam CreateDialogParamA
#define CreateDialogIndirectParam CreateDialogIndirectParamA
#define CreateDialog CreateDialogA
#define CreateDialogIndirect CreateDialogIndirectA
#define DialogBoxParam DialogBoxParamA
#define DialogBoxIndirectParam DialogBoxIndirectParamA
#define DialogBox DialogBoxA
#define DialogBoxIndirect DialogBoxIndirectA
#define DefDlgProc DefDlgProcA
#define IsDialogMessage IsDialogMessageA
#define SendDlgItemMessage SendDlgItemMessageA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
#define LoadMenu LoadMenuA
#define LoadMenuIndirect LoadMenuIndirectA
#define GetMenuString GetMenuStringA
#define AppendMenu AppendMenuA
#define InsertMenu InsertMenuA
#define InsertMenuItem InsertMenuItemA
#define GetMenuItemInfo GetMenuItemInfoA
#define SetMenuItemInfo SetMenuItemInfoA
#define LoadAccelerators LoadAcceleratorsA
#define CreateAcceleratorTable CreateAcceleratorTableA
#define CopyAcceleratorTable CopyAcceleratorTableA
/* MessageBox here and TranslateAccelerator above give every plain name its ANSI form. */
#define MessageBox MessageBoxA

/* Closes the declaration block opened by WINAPI_BEGIN_DECLS. */
WINAPI_END_DECLS

#endif /* RC_INVOKED */
#endif /* WINAPI_USER_H */
