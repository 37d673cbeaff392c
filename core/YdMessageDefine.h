#pragma once

#include <QString>

// Program-wide message ids of the in-process bus (YdListenManager). The comment after each id
// says what the parameter pointer points to; "-" means it is null. Ids not listed are unused.
enum YdMessageId : int
{
    YD_MSG_DELETE_TEST_IMAGE = 0,               // int list index
    YD_MSG_RESET_IMAGE_VIEW = 1,                // -
    YD_MSG_RELOAD_TEST_IMAGES = 2,              // -
    YD_MSG_CLEAR_TEST_IMAGES = 3,               // -
    YD_MSG_IMPORT_TEST_IMAGE = 4,               // QString path
    YD_MSG_IMPORT_TEST_IMAGES_FROM_PC = 5,      // QStringList of file paths
    YD_MSG_IMPORT_TEST_IMAGES_FROM_CAMERA = 6,  // QStringList of image names
    YD_MSG_RUN_ONCE_DONE = 8,                   // -
    YD_MSG_RUN_STARTED = 9,                     // -
    YD_MSG_RUN_STOPPED = 10,                    // -
    YD_MSG_SHOW_IMAGE = 11,                     // QImage
    YD_MSG_TEST_IMAGES_APPENDED = 17,           // -
    YD_MSG_TEST_IMAGE_INDEX_CHANGED = 19,       // int, 1-based index
    YD_MSG_SET_TEST_IMAGE_RUN_POS = 20,         // int index
    YD_MSG_TOOL_EDITOR_OPENED = 23,             // -
    YD_MSG_TOOL_LIST_CHANGED = 24,              // -
    YD_MSG_CURRENT_MODULE_CHANGED = 26,         // -
    YD_MSG_EDIT_PAGE_ENTERED = 27,              // -
    YD_MSG_RUN_PAGE_ENTERING = 28,              // -
    YD_MSG_REQ_RUN_BASE_IMAGE = 29,             // bool run again, or null (false)
    YD_MSG_REQ_RUN_CAMERA_IMAGE = 30,           // -
    YD_MSG_REQ_RUN_ONCE = 31,                   // -
    YD_MSG_REQ_STOP_RUN = 32,                   // -
    YD_MSG_REQ_RUN_CURRENT_MODULE = 33,         // -
    YD_MSG_CURRENT_CAMERA_LOGGED_OUT = 35,      // -
    YD_MSG_REQ_LOGOUT_CURRENT_CAMERA = 36,      // int camera index, or null (the current one)
    YD_MSG_CAMERA_LOGGED_OUT = 37,              // int camera index
    YD_MSG_CAMERA_LOGGED_IN = 38,               // int camera index
    YD_MSG_REQ_RESUME_CAMERA_IMAGE = 39,        // -
    YD_MSG_SCHEME_SWITCH_STARTED = 40,          // int camera index, -1 = current
    YD_MSG_REQ_START_GRABBING = 41,             // -
    YD_MSG_PASSWORD_CHANGED = 42,               // PASSWORD_CHANGED_INFO, or null
    YD_MSG_SCHEME_RESULT = 43,                  // SOLUTION_RESULT of one frame
    YD_MSG_RENDER_MODE_CHANGED = 44,            // bool also switch the camera
    YD_MSG_REQ_STOP_CONTINUOUS_RUN = 45,        // -
    YD_MSG_TOOL_ADD_MODE = 46,                  // int 0 or 1
    YD_MSG_CURRENT_CAMERA_CHANGING = 47,        // -
    YD_MSG_REQ_SAVE_SCHEME = 48,                // bool also refresh the scheme list, or null (true)
    YD_MSG_RUN_PAGE_SHOWN = 49,                 // -
    YD_MSG_IMAGE_SAVING_CHANGED = 50,           // -
    YD_MSG_VIEW_STATE_CHANGED = 51,             // -
    YD_MSG_SCHEME_SAVED = 52,                   // -
    YD_MSG_LOGIN_FAILED = 53,                   // LOGIN_FAILED_INFO
    YD_MSG_MULTI_CLIENT_CLOSED = 54,            // -
    YD_MSG_TEST_IMAGES_EMPTY = 55,              // -
    YD_MSG_SCHEME_SWITCHING = 56,               // -
    YD_MSG_CAMERA_RUN_CONTINUOUS = 57,          // zero-terminated 8-bit camera key
    YD_MSG_CAMERA_RUN_STOPPED = 58,             // zero-terminated 8-bit camera key
    YD_MSG_CAMERA_RUN_ONCE = 59,                // zero-terminated 8-bit camera key
    YD_MSG_SCHEME_SWITCHED = 60,                // -
    YD_MSG_RESULT_DISPLAY_CHANGED = 61,         // - (the tools that draw their results)
    YD_MSG_MODULE_DELETED = 62,                 // - (what read it may have been emptied)
};

// Parameter of YD_MSG_PASSWORD_CHANGED: the camera and the role whose password was changed.
struct PASSWORD_CHANGED_INFO
{
    QString strDeviceKey;
    int nLoginRole = 0;
};

// Parameter of YD_MSG_LOGIN_FAILED.
struct LOGIN_FAILED_INFO
{
    int nCameraIndex = -1;
    QString strError;
};
