/*
 * Chooses between the two detail scene builders by page.ctlClass alone.
 */
#include "shell/Scenes.h"

#include "shell/Definitions.h"

Scenes::ScenePtr Scenes::createDetail(const PagePosition& page, const VideoRecord& video) {
    switch (page.ctlClass) {
    case enCtlClass_DY:
    case enCtlClass_ZB: return createMovieDetail(page, video);
    case enCtlClass_DSJ:
    case enCtlClass_DM:
    case enCtlClass_ZY: return createSeriesDetail(page, video);
    // Classes NULL and ZT also end here, so callers must check for null.
    default: return nullptr;
    }
}
