// One upload of a 2000-record-sized document to the loopback FTP server: the
// libcurl layer (connect, put, close, as the upload step does it) beside curl(1)
// started as a process with the same active mode and ASCII type.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/inet.h"
#include "support/ftp_server.h"
#include "support/system.h"

extern char** environ;

namespace {

using quillon::testing::FtpServer;
using quillon::testing::TempDir;
namespace platform = quillon::platform;

constexpr int kRecords = 2000;

// About the size of a full upload document: a head, then 14 CR LF lines per record.
std::string document() {
  std::string out =
      "<callsign>|Q1AAA\r\n<software>|quillon\r\n<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<qso_body>\r\n";
  char line[128];
  for (int i = 0; i < kRecords; ++i) {
    out += "<qso_record>\r\n";
    std::snprintf(line, sizeof line, "<date>2001/04/%02d 15:30 JST</date>\r\n", i % 28 + 1);
    out += line;
    std::snprintf(line, sizeof line, "<call>JA%dZ%03d</call>\r\n", i % 10, i % 1000);
    out += line;
    out += "<freq>7.050</freq>\r\n<mode>SSB</mode>\r\n<his>59</his>\r\n<my>59</my>\r\n";
    out += "<rmks>\x93\xfa\x96\x7b QSL via bureau, worked on the evening band opening</rmks>\r\n";
    out += "<rig>IC-7300</rig>\r\n<qth>Tokyo Setagaya-ku</qth>\r\n";
    out += "<ant>dipole</ant>\r\n<pwr>100</pwr>\r\n<port></port>\r\n<qsl>J</qsl>\r\n";
    out += "</qso_record>\r\n";
  }
  out += "</qso_body>\r\n";
  return out;
}

struct Setup {
  FtpServer server;
  TempDir dir;
  std::string path = dir.file("qsoupdata.xml");
  std::size_t size = 0;
  Setup() {
    const std::string doc = document();
    size = doc.size();
    quillon::testing::write_file(path, doc);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_LayerUpload(benchmark::State& state) {
  Setup& s = setup();
  auto inet = platform::make_internet();
  int notices = 0;
  inet->open([&](std::uint32_t) { ++notices; });
  for (auto _ : state) {
    if (!inet->connect({"127.0.0.1", s.server.port(), "Q1AAA", "secret", false}).ok() ||
        !inet->put_file(s.path, "/log/layer.qso", platform::TransferType::Ascii).ok()) {
      state.SkipWithError("upload failed");
      break;
    }
    inet->close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size));
  state.counters["doc_bytes"] = static_cast<double>(s.size);
  state.counters["notices"] = benchmark::Counter(notices, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LayerUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlToolUpload(benchmark::State& state) {
  Setup& s = setup();
  const std::string url = "ftp://Q1AAA:secret@127.0.0.1:" + std::to_string(s.server.port()) + "/log/tool.qso";
  std::vector<std::string> args = {"/usr/bin/curl", "-s", "-P", "-", "-B", "-T", s.path, url};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size));
}
BENCHMARK(BM_CurlToolUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
