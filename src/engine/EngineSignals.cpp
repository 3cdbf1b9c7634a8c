/*
 * Creates the process's one signal hub on first use.
 */
#include "EngineSignals.h"

EngineSignals &EngineSignals::instance()
{
    static EngineSignals hub;
    return hub;
}
