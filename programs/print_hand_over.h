// kvtool's print runs in the printing helper, kvtool-print, which links
// cairo; kvtool finds it beside itself (the build tree) or in its installed
// place and hands it the whole command line.
#pragma once

// Starts the printing helper in this process's place with the same
// arguments. Throws ToolError when the helper is missing or cannot start.
[[noreturn]] void handPrintOver(char** argv);
