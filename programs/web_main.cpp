// The browser program: the data files come preloaded in /data (read-only), the
// maps live in /maps, kept in the browser's storage (IndexedDB) by the page's
// runtime; the editor works in /maps as it works in the user's folder elsewhere.
#include <unistd.h>

#include <iostream>

#include "control/DUZIRI.h"
#include "platform/pc/probes.h"
#include "backends/web/web_page.h"

int main() {
    if (::chdir("/maps") != 0) {
        std::cout << "The maps folder is missing.\n";
        kv_program_ended(1);
        return 1;
    }
    setFallbackDataFolder("/data");
    const int status = runDuziri();
    std::cout.flush();
    kv_program_ended(status);
    return status;
}
