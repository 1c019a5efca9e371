/*
 * Decodes a view tag into the exercise kind and view a button switches to, keeping the current
 * kind or view wherever the tag's field is zero.
 */
#include "shell/main/ViewTags.h"

namespace pv {

std::optional<ViewTarget> DecodeViewTag(int tag, std::optional<ExerciseKind> currentKind,
                                        MainView currentView)
{
    if (tag < 0)
        return std::nullopt;
    ViewTarget target{currentKind, currentView};
    const int kindByte = tag & 0xFF;
    if (kindByte == kNoExerciseTagByte) {
        target.Kind = std::nullopt;
    } else if (kindByte != 0) {
        const std::optional<ExerciseKind> kind = KindFromNumber(kindByte);
        if (!kind)
            return std::nullopt;
        target.Kind = kind;
    }
    // Only bits 8 to 11 hold the view. For kTutorTag 0x1100 this gives (0x11) & 0x0F = 1 and kind
    // byte 0, so the higher bits are dropped.
    const int viewBits = (tag >> 8) & 0x0F;
    if (viewBits > static_cast<int>(MainView::UserOverview))
        return std::nullopt;
    if (viewBits != 0)
        target.View = static_cast<MainView>(viewBits);
    return target;
}

} // namespace pv
