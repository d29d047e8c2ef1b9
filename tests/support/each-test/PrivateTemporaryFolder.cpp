// Linked into every test executable. Before main() runs it makes a fresh
// owner-only folder inside the temporary folder the test was given and points
// TMPDIR at it, so the test and every program it starts keep their temporary
// files apart from anything else on the machine: another program's leftovers
// cannot fail a test, and a test's files cannot disturb another program. The
// folder and whatever is left in it are removed when the test ends.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class PrivateTemporaryFolder {
public:
    PrivateTemporaryFolder()
    {
        const char *given = std::getenv("TMPDIR");
        std::string pattern = (given && *given) ? given : "/tmp";
        // Short: local socket paths below it (a test's folders, then a
        // program's socket) must stay within the 107 bytes a socket path has.
        pattern += "/tavrin-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a private temporary folder %s: %s\n", pattern.c_str(), std::strerror(errno));
            std::exit(1);
        }
        m_path = pattern;
        ::setenv("TMPDIR", m_path.c_str(), 1);
    }

    // Only the process that made the folder removes it: a forked child that
    // exits normally must not take it away from its parent.
    ~PrivateTemporaryFolder()
    {
        if (::getpid() != m_owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    PrivateTemporaryFolder(const PrivateTemporaryFolder &) = delete;
    PrivateTemporaryFolder &operator=(const PrivateTemporaryFolder &) = delete;

private:
    std::string m_path;
    pid_t m_owner = ::getpid();
};

const PrivateTemporaryFolder folder;

} // namespace
