/*
 * Gives the text for an event kind, which the JSON lines writer stores as "kind".
 */
#include "platform/services/analytics.h"

namespace rt {

const char* toString(AnalyticsEvent::Kind kind) {
    switch (kind) {
        case AnalyticsEvent::Kind::Report:
            return "report";
        case AnalyticsEvent::Kind::Ad:
            return "ad";
    }
    return "?";
}

}  // namespace rt
