#pragma once

// The application title: captions every message box and names the program in the task bar.
inline constexpr const char* kAppTitle = "Kestrune 1.02";
