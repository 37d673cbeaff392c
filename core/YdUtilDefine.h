#pragma once

// Run state and role values shared by the client's windows (see YdUtilInteface).

// Role numbers; the names are the texts the camera reports and the user names of role logins.
enum USER_ROLE : int
{
    USER_ROLE_ADMIN = 1,
    USER_ROLE_TECHNICIAN = 2,
    USER_ROLE_MAINTAIN = 3,
    USER_ROLE_OPERATOR = 4,
};

// What a Technician may do; kept on the camera as a comma-separated list of these numbers.
enum TechAuthority : int
{
    TECH_AUTHORITY_CAMERA_SETTINGS = 1,
    TECH_AUTHORITY_COMMUNICATION_SETTINGS = 2,
    TECH_AUTHORITY_CREATE_PROJECT = 3,
    TECH_AUTHORITY_IO_SETTINGS = 4,
    TECH_AUTHORITY_CAMERA_PARAMETERS = 5,
    TECH_AUTHORITY_BASE_IMAGE = 6,
    TECH_AUTHORITY_TOOLS_APPLICATION = 7,
    TECH_AUTHORITY_OUTPUT_SETTINGS = 8,
};

// How the run page runs; only the run page sets it.
enum RunMode : int
{
    RUN_MODE_STOP = 0,
    RUN_MODE_ONCE = 1,
    RUN_MODE_CONTINUOUS = 2,
    RUN_MODE_CURRENT_MODULE = 3,
    RUN_MODE_BASE_IMAGE = 4,
    RUN_MODE_PAUSE = 5,
};

// Image source shown by the image view.
enum RenderMode : int
{
    RENDER_MODE_CAMERA = 0,
    RENDER_MODE_IMAGE = 1,
};

// What the main window shows.
enum ViewState : int
{
    VIEW_STATE_RUN = 0,
    VIEW_STATE_EDIT = 1,
    VIEW_STATE_TOOL_EDITOR = 2,
};

// Cell count of the multi-camera window.
enum WindowDivision : int
{
    WINDOW_DIVISION_1 = 1,
    WINDOW_DIVISION_2 = 2,
    WINDOW_DIVISION_4 = 4,
    WINDOW_DIVISION_6 = 6,
    WINDOW_DIVISION_9 = 9,
};

// Module id values with a meaning of their own.
enum : int
{
    MODULE_ID_NONE = -2,   // nothing selected on the run page
    MODULE_ID_SCHEME = -1, // the whole scheme while editing
};
