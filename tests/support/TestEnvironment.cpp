// SPDX-License-Identifier: GPL-3.0-or-later
// Every test process gets a fresh private home, config, data, runtime and
// temporary folder before main() runs, so tests never read or write the developer's own
// preferences and can run in parallel. The folder is removed at exit.
// The session bus is one that is not there, so no test reaches the
// developer's desktop (its keyring above all); a test that needs a bus
// starts its own (support/PrivateKeyring).
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct PrivateEnvironment
{
    std::string root;

    PrivateEnvironment()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        const std::pair<const char *, const char *> folders[] = {
            {"HOME", "home"},
            {"XDG_CONFIG_HOME", "home/.config"},
            {"XDG_DATA_HOME", "home/.local/share"},
            {"XDG_CACHE_HOME", "home/.cache"},
            {"XDG_STATE_HOME", "home/.local/state"},
            {"TMPDIR", "tmp"},
            {"XDG_RUNTIME_DIR", "run"},
        };
        for (const auto &[variable, folder] : folders) {
            const std::filesystem::path path = std::filesystem::path(root) / folder;
            std::filesystem::create_directories(path);
            // Runtime folders must be private to their user, or sockets in them are refused.
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            setenv(variable, path.c_str(), 1);
        }
        setenv("QM_TEST_ROOT", root.c_str(), 1);
        const std::string noBus = "unix:path=" + (std::filesystem::path(root) / "run" / "no-bus").string();
        setenv("DBUS_SESSION_BUS_ADDRESS", noBus.c_str(), 1);
    }

    ~PrivateEnvironment()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

const PrivateEnvironment environment;

} // namespace
