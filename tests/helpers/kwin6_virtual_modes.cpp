// Preloaded into KWin 6.3.6 run on its virtual backend (inside the Debian 13
// root, built there against its Qt 6.8): gives each virtual output the modes of
// TEST_KWIN_MODES ("WIDTHxHEIGHT@MILLIHZ" joined by ":", the first preferred
// and in force). This virtual backend already takes a mode list and really
// switches modes; only its command line never hands it one. A listed mode in
// TEST_KWIN_REFUSED is refused: the whole configuration fails. A set of the
// mode in TEST_KWIN_STOP_ON stops the compositor (SIGSTOP) in the middle of
// the request, before it answers; one of TEST_KWIN_DIE_ON ends it there
// (SIGKILL). Everything else stays KWin's own.
//
// VirtualBackend::createOutput is what both addOutput and setVirtualOutputs
// call, through the library's own symbol table, so it is the one interposed.
// OutputInfo below mirrors that one KWin build, as createOutput reads it (0xc0
// bytes: the internal flag at 0x18, the physical size at 0x1c, the modes at
// 0x28, the panel orientation at 0x40, the EDID at 0x48, then three optional
// fields at 0x60, 0x80 and 0xa0); tools/test-kde-session runs it only with
// that version.
#include "KwinListedModes.h"

#include <QtCore/QByteArray>
#include <QtCore/QFlags>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace KWin {

class OutputMode {
public:
    enum class Flag : uint { Preferred = 0x1, Generated = 0x2, Removed = 0x4 };
    using Flags = QFlags<Flag>;
    QSize size() const;
    uint32_t refreshRate() const;
};

class Output {
public:
    std::shared_ptr<OutputMode> currentMode() const;
};

struct OutputChangeSet {
    std::optional<std::weak_ptr<OutputMode>> mode;
};

class OutputConfiguration {
public:
    std::shared_ptr<OutputChangeSet> constChangeSet(Output* output) const;
};

class OutputBackend {
public:
    bool applyOutputChanges(const OutputConfiguration& config);
};

class VirtualBackend {
public:
    struct OutputInfo {
        QRect geometry;
        double scale = 1;
        bool internal = false;
        QSize physicalSizeInMM;
        QList<std::tuple<QSize, uint64_t, OutputMode::Flags>> modes;
        int panelOrientation = 0;
        QByteArray edid;
        std::optional<QByteArray> edidIdentifierOverride;
        std::optional<QString> connectorName;
        std::optional<QByteArray> mstPath;
    };
    Output* createOutput(const OutputInfo& info);
};

static_assert(offsetof(VirtualBackend::OutputInfo, internal) == 0x18);
static_assert(offsetof(VirtualBackend::OutputInfo, physicalSizeInMM) == 0x1c);
static_assert(offsetof(VirtualBackend::OutputInfo, modes) == 0x28);
static_assert(offsetof(VirtualBackend::OutputInfo, panelOrientation) == 0x40);
static_assert(offsetof(VirtualBackend::OutputInfo, edid) == 0x48);
static_assert(offsetof(VirtualBackend::OutputInfo, edidIdentifierOverride) == 0x60);
static_assert(offsetof(VirtualBackend::OutputInfo, connectorName) == 0x80);
static_assert(offsetof(VirtualBackend::OutputInfo, mstPath) == 0xa0);
static_assert(sizeof(VirtualBackend::OutputInfo) == 0xc0);

} // namespace KWin

namespace {

using kwin_listed_modes::ListedMode;

constexpr char kHelper[] = "kwin6_virtual_modes";

std::vector<KWin::Output*>& virtualOutputs()
{
    static std::vector<KWin::Output*> outputs;
    return outputs;
}

} // namespace

KWin::Output* KWin::VirtualBackend::createOutput(const OutputInfo& info)
{
    using CreateOutput = Output* (*)(VirtualBackend*, const OutputInfo&);
    static const auto createOutputOfKwin = kwin_listed_modes::original<CreateOutput>(
        kHelper, "_ZN4KWin14VirtualBackend12createOutputERKNS0_10OutputInfoE");
    const std::vector<ListedMode> listed = kwin_listed_modes::parseModes(kHelper, "TEST_KWIN_MODES");
    Output* output = nullptr;
    if (listed.empty() || !info.modes.isEmpty()) {
        output = createOutputOfKwin(this, info);
    } else {
        OutputInfo withModes = info;
        for (std::size_t place = 0; place < listed.size(); ++place) {
            const ListedMode& mode = listed[place];
            const OutputMode::Flags flags = place == 0 ? OutputMode::Flag::Preferred : OutputMode::Flags();
            withModes.modes.append({QSize(mode.width, mode.height), mode.milliHz, flags});
        }
        withModes.geometry.setSize(QSize(listed.front().width, listed.front().height));
        output = createOutputOfKwin(this, withModes);
    }
    if (output != nullptr)
        virtualOutputs().push_back(output);
    return output;
}

bool KWin::OutputBackend::applyOutputChanges(const OutputConfiguration& config)
{
    using Apply = bool (*)(OutputBackend*, const OutputConfiguration&);
    static const auto applyOfKwin = kwin_listed_modes::original<Apply>(
        kHelper, "_ZN4KWin13OutputBackend18applyOutputChangesERKNS_19OutputConfigurationE");
    static const kwin_listed_modes::SetHooks hooks(kHelper);
    // Every output's new mode is looked at before anything changes, so that a
    // refused one fails the whole configuration.
    for (Output* output : virtualOutputs()) {
        const std::shared_ptr<OutputChangeSet> changes = config.constChangeSet(output);
        if (!changes || !changes->mode)
            continue;
        const std::shared_ptr<OutputMode> mode = changes->mode->lock();
        if (!mode || mode == output->currentMode())
            continue;
        if (!hooks.admits(mode->size(), mode->refreshRate()))
            return false;
    }
    return applyOfKwin(this, config);
}
