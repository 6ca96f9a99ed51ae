#include "platform/forms/qt/ToolkitPlatform.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace forms::qt {

namespace {

bool isSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

// A platform's options follow its name after a colon, as in "xcb:nograb".
std::string_view nameOf(std::string_view platform)
{
    return platform.substr(0, platform.find(':'));
}

bool canShowWindowsOn(std::string_view name, const PlatformEnvironment& environment,
                      const std::function<bool(const char*)>& xServerAnswers)
{
    if (name == "xcb")
        return isSet(environment.display) && xServerAnswers(environment.display);
    if (name.starts_with("wayland"))
        return isSet(environment.waylandDisplay) || isSet(environment.waylandSocket);
    return true;
}

// Whether a desktop list, as XDG_CURRENT_DESKTOP holds it ("ubuntu:GNOME"),
// names GNOME.
bool isGnome(const char* desktops)
{
    if (!isSet(desktops))
        return false;
    std::string_view rest = desktops;
    while (true) {
        const std::size_t end = rest.find(':');
        if (rest.substr(0, end) == "GNOME")
            return true;
        if (end == std::string_view::npos)
            return false;
        rest.remove_prefix(end + 1);
    }
}

QStringList platformPluginFolders()
{
    QStringList folders;
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty())
        folders << own;
    for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return folders;
}

} // namespace

PlatformChoice ChoosePlatform(const PlatformEnvironment& environment,
                              const std::function<bool(const char* display)>& xServerAnswers,
                              const std::function<bool(std::string_view name)>& pluginInstalled)
{
    // The toolkit tries the platforms that QT_QPA_PLATFORM lists, separated by
    // semicolons, passing over those it cannot load; without it, Wayland when
    // a Wayland session or compositor is named, then X.
    // The X server is asked once at most: it is always the one DISPLAY names.
    std::optional<bool> xAnswered;
    const std::function<bool(const char*)> xAnswers = [&](const char* display) {
        if (!xAnswered)
            xAnswered = xServerAnswers(display);
        return *xAnswered;
    };
    std::string_view platforms = isSet(environment.platform) ? environment.platform : "";
    if (platforms.empty()) {
        const bool wayland =
            isSet(environment.waylandDisplay) || isSet(environment.waylandSocket) ||
            (environment.sessionType != nullptr && std::string_view(environment.sessionType) == "wayland");
        if (wayland && isGnome(environment.currentDesktop) && pluginInstalled("xcb") &&
            canShowWindowsOn("xcb", environment, xAnswers))
            return PlatformChoice::X;
        platforms = wayland ? "wayland;xcb" : "xcb";
    }
    bool anyLoadable = false;
    bool xTried = false;
    while (true) {
        const std::size_t end = platforms.find(';');
        const std::string_view name = nameOf(platforms.substr(0, end));
        if (pluginInstalled(name)) {
            anyLoadable = true;
            xTried = xTried || name == "xcb";
            if (canShowWindowsOn(name, environment, xAnswers))
                return PlatformChoice::AsAsked;
        }
        if (end == std::string_view::npos)
            break;
        platforms.remove_prefix(end + 1);
    }
    // Where the toolkit could load none of the platforms asked for, it would
    // end the process; X, if it is there, does instead.
    if (!anyLoadable && !xTried && pluginInstalled("xcb") && canShowWindowsOn("xcb", environment, xAnswers))
        return PlatformChoice::X;
    return PlatformChoice::NoPlatform;
}

bool TriesXAlone(const PlatformEnvironment& environment)
{
    if (isSet(environment.waylandDisplay) || isSet(environment.waylandSocket) ||
        (environment.sessionType != nullptr && std::string_view(environment.sessionType) == "wayland"))
        return false;
    if (!isSet(environment.platform))
        return true;
    const std::string_view platforms = environment.platform;
    return platforms.find(';') == std::string_view::npos && nameOf(platforms) == "xcb";
}

bool CanShowWindows()
{
    const PlatformEnvironment environment{
        .platform = std::getenv("QT_QPA_PLATFORM"),
        .display = std::getenv("DISPLAY"),
        .waylandDisplay = std::getenv("WAYLAND_DISPLAY"),
        .waylandSocket = std::getenv("WAYLAND_SOCKET"),
        .sessionType = std::getenv("XDG_SESSION_TYPE"),
        .currentDesktop = std::getenv("XDG_CURRENT_DESKTOP"),
    };
    // The look would cost an X connection and a read of the plugin's file
    // before the toolkit makes both again.
    if (TriesXAlone(environment))
        return true;
    switch (ChoosePlatform(environment, XServerAnswers, PlatformPluginInstalled)) {
    case PlatformChoice::AsAsked: return true;
    case PlatformChoice::X: qputenv("QT_QPA_PLATFORM", "xcb"); return true;
    case PlatformChoice::NoPlatform: break;
    }
    return false;
}

bool XServerAnswers(const char* display)
{
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    // A connection that failed is still an object to free.
    xcb_disconnect(connection);
    return answered;
}

bool PlatformPluginInstalled(std::string_view name)
{
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const auto hasKey = [&wanted](const QString& path) {
        // The plugin's keys are read from its file, without loading it.
        const QJsonObject metaData = QPluginLoader(path).metaData().value(QStringLiteral("MetaData")).toObject();
        for (const QJsonValue key : metaData.value(QStringLiteral("Keys")).toArray())
            if (key.toString().compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const QString& folder : platformPluginFolders()) {
        const QDir dir(folder);
        const QStringList files = dir.entryList(QDir::Files);
        // A plugin's file is mostly named after its key: those are read first.
        for (const bool named : {true, false})
            for (const QString& file : files)
                if (file.contains(wanted, Qt::CaseInsensitive) == named && hasKey(dir.filePath(file)))
                    return true;
    }
    return false;
}

namespace {

struct HeldMessage {
    QtMsgType type;
    // The toolkit's file, function and category names are literals.
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

struct StartWatch {
    std::mutex mutex;
    std::function<void()> noPlatform;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
};

StartWatch& startWatch()
{
    static StartWatch watch;
    return watch;
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    StartWatch& watch = startWatch();
    const std::lock_guard lock(watch.mutex);
    // The toolkit ends the process once this returns; its reasons, held
    // back, are dropped with it.
    if (type == QtFatalMsg) {
        watch.noPlatform();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    watch.held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

ToolkitStartWatch::ToolkitStartWatch(std::function<void()> noPlatform)
{
    StartWatch& watch = startWatch();
    const std::lock_guard lock(watch.mutex);
    watch.noPlatform = std::move(noPlatform);
    watch.previous = qInstallMessageHandler(holdMessage);
}

ToolkitStartWatch::~ToolkitStartWatch()
{
    StartWatch& watch = startWatch();
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(watch.mutex);
        qInstallMessageHandler(watch.previous);
        held.swap(watch.held);
    }
    for (const HeldMessage& message : held)
        qt_message_output(message.type,
                          QMessageLogContext(message.file, message.line, message.function, message.category),
                          message.text);
}

} // namespace forms::qt
