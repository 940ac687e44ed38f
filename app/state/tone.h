#pragma once
// TEMPORARY stand-in until the shared Tone lands; replaced on merge.
#include <QObject>
namespace vesk {
namespace ToneNs {
Q_NAMESPACE
enum class Tone { Neutral, Accent, Success, Warning, Danger, Muted, Live };
Q_ENUM_NS(Tone)
} // namespace ToneNs
using ToneNs::Tone;
} // namespace vesk
