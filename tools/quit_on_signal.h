#pragma once
// Ends the application's event loop on SIGINT and SIGTERM, so that the code
// after exec() (saving, cleaning up) runs as on a normal quit.

namespace pw::tools {
void QuitOnTerminationSignals();
}
