#pragma once
// A named pipe in a file's place, with a writer at its other end that hands whatever opens
// it to read a whole text: only a reader that waited on the pipe could take it for the
// file. The destructor lets a writer nothing read from end.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

namespace ink::test {

class PipeFeeder {
public:
    PipeFeeder(std::filesystem::path path, std::string sText) : m_path(std::move(path))
    {
        m_bMade = ::mkfifo(m_path.c_str(), 0600) == 0;
        if (!m_bMade) return;
        m_writer = std::thread([path = m_path, sText = std::move(sText)] {
            // A reader that looks and goes leaves the pipe without one: the write then fails
            // instead of ending the test with SIGPIPE.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = ::open(path.c_str(), O_WRONLY);
            if (fd < 0) return;
            for (size_t n = 0; n < sText.size();) {
                const ssize_t k = ::write(fd, sText.data() + n, sText.size() - n);
                if (k <= 0) break;
                n += static_cast<size_t>(k);
            }
            ::close(fd);
        });
    }
    ~PipeFeeder()
    {
        if (!m_writer.joinable()) return;
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);  // lets the writer's open return
        m_writer.join();
        if (fd >= 0) ::close(fd);
    }
    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;

    bool Made() const { return m_bMade; }

private:
    std::filesystem::path m_path;
    bool m_bMade = false;
    std::thread m_writer;
};

}  // namespace ink::test
