/*
 * Builds the component's class descriptor on the first call and returns that same object
 * afterwards.
 */
#include "template/utils/CaptureScreenShot.h"

namespace Template::Scripts::Utils {

const engine::ClassDesc& CaptureScreenShot::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<CaptureScreenShot, engine::Component>("CaptureScreenShot");
    return d;
}

}  // namespace Template::Scripts::Utils
