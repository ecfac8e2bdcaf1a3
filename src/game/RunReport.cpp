/*
 * Holds the single report that the whole program shares, handed out by reference.
 */
#include "game/RunReport.h"

RunReport& lastRunReport() {
    static RunReport report;
    return report;
}
