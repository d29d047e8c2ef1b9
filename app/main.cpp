/*
 * Starts the application, telling it whether this build is the runtime edition.
 */
#include "shell/Application.h"

int main(int argc, char **argv)
{
#ifdef TAVRIN_RUNTIME_EDITION
    constexpr bool runtimeEdition = true;
#else
    constexpr bool runtimeEdition = false;
#endif
    return tavrin::runApplication(argc, argv, runtimeEdition);
}
