#pragma once

// The update hints a document passes to its views and dialog views (the lHint of OnUpdate).
enum : int {
    HINT_DOCUMENT_CHANGED = 0,
    HINT_DEVICE_STATUS = 1,
    HINT_MODE_CHANGED = 2,
    HINT_NEW_VALUES = 3,
    HINT_STREAM_RESET = 4,
};
