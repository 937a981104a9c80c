#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"

int main(int argc, char** argv) {
    engine::CommandLine commandLine;
    if (auto exitCode = commandLine.Parse(argc, argv)) return *exitCode;
    engine::Application application(commandLine.options());
    return application.Run();
}
