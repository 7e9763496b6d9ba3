// zinfonia: the editor. The application object does the work: start-up, the main loop's idle
// passes and the commands, and the orderly end; the assembly connects it to the rest of the
// program for the whole run.
#include "shell/Assembly.h"
#include "shell/ZinApp.h"
#include "shell/instance/SharedInstance.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    CZinApp app;
    CAssembly assembly(app);
    std::vector<std::string> arguments;
    for (int n = 1; n < argc; ++n)
        arguments.emplace_back(argv[n]);
    app.SetCommandLine(std::move(arguments));
    app.SetProgramCopies(std::make_unique<CSharedInstance>());
    if (app.InitInstance())
        QApplication::exec();
    return app.ExitInstance();
}
