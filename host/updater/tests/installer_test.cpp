/*
 * Follows a package on its way to a running installer: its form is told from its first bytes,
 * arguments are built, the file is staged in a folder, and a launch is planned and started.
 * Staging works on real files, so the tests that stage with success remove the folder themselves.
 * Launch plans are compared but not run; the one start attempted names a program that is not
 * there. Refusals are expected as UpdateError, with the exact text where a test compares it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures.hpp"
#include "pel/updater/error.hpp"
#include "pel/updater/installer.hpp"
#include "pel/updater/package_form.hpp"

namespace pel::updater {
namespace {

namespace fs = std::filesystem;
using test::bytes_of;
using test::make_zip;

// Near misses stand beside the heads they resemble. Four bytes of the eight-byte Msi head are
// Unknown, an `!<arch>` archive needs debian-binary next to be a Deb, and `PK00PK` is a Zip only
// with the two bytes that follow it.
TEST(PackageForm, IsToldByTheFirstBytes) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the full length of a head that holds a NUL, as the Rpm one does; a plain C
  // string would end there.
  const std::pair<std::string_view, PackageForm> cases[] = {
      {""sv, PackageForm::Unknown},
      {"M"sv, PackageForm::Unknown},
      {"MZ"sv, PackageForm::NsisExe},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest"sv, PackageForm::Msi},
      {"\xD0\xCF\x11\xE0"sv, PackageForm::Unknown},
      {"PK\x03\x04"sv, PackageForm::Zip},
      {"PK\x05\x06"sv, PackageForm::Zip},
      {"PK\x07\x08"sv, PackageForm::Zip},
      {"PK00PK\x03\x04"sv, PackageForm::Zip},
      {"PK\x01\x02"sv, PackageForm::Unknown},
      {"PK00PK"sv, PackageForm::Unknown},
      {"\x7F" "ELF\x02\x01"sv, PackageForm::Elf},
      {"#!/bin/sh\n"sv, PackageForm::Script},
      {"!<arch>\ndebian-binary   "sv, PackageForm::Deb},
      {"!<arch>\nother"sv, PackageForm::Unknown},
      {"\xED\xAB\xEE\xDB\x03\x00"sv, PackageForm::Rpm},
      {"just some text"sv, PackageForm::Unknown},
  };
  // PrintToString escapes unprintable bytes, so a failure message stays readable.
  for (const auto& [head, form] : cases)
    EXPECT_EQ(detect_package_form(bytes_of(head)), form) << testing::PrintToString(std::string(head));
}

// The expected order is the mode's switch, /UPDATE, the restart arguments, then the extra ones,
// which stay last even behind /ARGS. BasicUi has no switch of its own, and with a restart it
// passes the current arguments on without /R.
TEST(InstallerArguments, FollowModeRestartAndExtraArguments) {
  struct Case {
    InstallMode mode;
    bool restart;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> current = {"--edition", "petanque"};
  const std::vector<std::string> extra = {"/D=here"};
  const Case cases[] = {
      {InstallMode::Passive, false, {"/P", "/UPDATE", "/D=here"}},
      {InstallMode::Quiet, false, {"/S", "/UPDATE", "/D=here"}},
      {InstallMode::BasicUi, false, {"/UPDATE", "/D=here"}},
      {InstallMode::Passive, true, {"/P", "/UPDATE", "/R", "/ARGS", "--edition", "petanque", "/D=here"}},
      {InstallMode::BasicUi, true, {"/UPDATE", "/ARGS", "--edition", "petanque", "/D=here"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(installer_arguments(c.mode, c.restart, current, extra), c.expected)
        << static_cast<int>(c.mode) << " " << c.restart;
  // Without a restart the current arguments are left out, even though they are given.
  EXPECT_EQ(installer_arguments(InstallMode::Passive, false, current, {}),
            (std::vector<std::string>{"/P", "/UPDATE"}));
}

// What counts is where the path ends up, not whether it holds `..`: a/../install.sh comes back to
// the folder, while a/../../install.sh ends one level above it. An empty name and an absolute path
// are refused too.
TEST(ZipEntries, StayInsideTheirFolder) {
  for (const char* name : {"install.sh", "bin/install.sh", "a/../install.sh", "./x"})
    EXPECT_NO_THROW(entry_path_inside(name)) << name;
  for (const char* name : {"", "../install.sh", "a/../../install.sh", "/etc/passwd", ".."}) {
    EXPECT_THROW(entry_path_inside(name), UpdateError) << name;
  }
}

TEST(StageInstaller, ExtractsAZipAndPicksItsInstaller) {
  // The installer lies one folder down, beside a readme and a directory entry, so staging has to
  // search the extracted tree.
  const auto zip = make_zip({{"README.txt", "read me"}, {"docs/", ""}, {"setup/install.sh", "#!/bin/sh\n"}});
  const StagedInstaller staged = stage_installer(zip, "BoulemarkTest", "3.1.0");
  // The staged file is setup/install.sh inside the staging folder, so two steps up lead to that
  // folder.
  const fs::path folder = staged.file.parent_path().parent_path();
  EXPECT_EQ(staged.form, PackageForm::Script);
  EXPECT_EQ(staged.file.filename(), "install.sh");
  EXPECT_TRUE(folder.filename().string().starts_with("BoulemarkTest-3.1.0-updater-"));
  // The last part of the folder name is checked by its length alone, six characters.
  EXPECT_EQ(folder.filename().string().size(), std::string("BoulemarkTest-3.1.0-updater-").size() + 6);
  EXPECT_TRUE(fs::exists(folder / "README.txt"));
  // make_zip sets no file modes, so the execute bit has to come from staging; a script is later
  // started directly and needs it.
  EXPECT_NE(fs::status(staged.file).permissions() & fs::perms::owner_exec, fs::perms::none);
  fs::remove_all(folder);
}

TEST(StageInstaller, WritesAPlainPackageUnderItsInstallerName) {
  const StagedInstaller staged = stage_installer(bytes_of("!<arch>\ndebian-binary   2.0\n"), "BoulemarkTest", "3.1.0");
  EXPECT_EQ(staged.form, PackageForm::Deb);
  EXPECT_EQ(staged.file.filename(), "BoulemarkTest-3.1.0-installer.deb");
  // A plain package lies directly in the staging folder, so one step up is enough here.
  fs::remove_all(staged.file.parent_path());
}

// Four different reasons must give one message: unknown bytes, an installer for another system, a
// zip with no installer, and a zip whose install.sh does not start like a script. The last shows
// that a matching name is not enough.
TEST(StageInstaller, RefusesWhatIsNotAPackageForThisSystem) {
  const std::vector<test::Bytes> refused = {
      bytes_of("junk bytes"),
      bytes_of("MZ windows installer"),
      make_zip({{"README.txt", "no installer here"}}),
      make_zip({{"install.sh", "not a script"}}),
  };
  for (const auto& package : refused) {
    try {
      stage_installer(package, "BoulemarkTest", "3.1.0");
      // ADD_FAILURE lets the loop go on, so the remaining packages are still tried.
      ADD_FAILURE() << "staged";
    } catch (const UpdateError& e) {
      EXPECT_STREQ(e.what(), "invalid updater binary format");
    }
  }
}

TEST(StageInstaller, RefusesAZipEntryThatClimbsOutOfItsFolder) {
  // The climbing entry would land here if the staging folder sits directly in the temporary
  // directory. A leftover file is removed first, or it would fail the last check.
  const fs::path outside = fs::temp_directory_path() / "pel-updater-escaped.sh";
  fs::remove(outside);
  // The second entry is a usable installer, so the refusal can come only from the first one.
  const auto zip = make_zip({{"../pel-updater-escaped.sh", "#!/bin/sh\n"}, {"install.sh", "#!/bin/sh\n"}});
  EXPECT_THROW(stage_installer(zip, "BoulemarkTest", "3.1.0"), UpdateError);
  EXPECT_FALSE(fs::exists(outside));
}

// Scripts and Elf files are their own program and keep the arguments. Deb and Rpm files go to the
// desktop's opener with just their path, and gio needs the word `open` before it. An empty opener
// does no harm to an Elf file but is an error for a package.
TEST(PlanLaunch, RunsExecutablesDirectlyAndPackagesThroughTheDesktop) {
  const std::vector<std::string> args = {"/P", "/UPDATE"};
  const Launch script = plan_launch({"/tmp/u/install.sh", PackageForm::Script}, args, "xdg-open");
  EXPECT_EQ(script.program, "/tmp/u/install.sh");
  EXPECT_EQ(script.args, args);
  EXPECT_EQ(plan_launch({"/tmp/u/app", PackageForm::Elf}, args, "").args, args);

  const Launch xdg = plan_launch({"/tmp/u/p.deb", PackageForm::Deb}, args, "xdg-open");
  EXPECT_EQ(xdg.program, "xdg-open");
  EXPECT_EQ(xdg.args, std::vector<std::string>{"/tmp/u/p.deb"});
  const Launch gio = plan_launch({"/tmp/u/p.rpm", PackageForm::Rpm}, args, "gio");
  EXPECT_EQ(gio.args, (std::vector<std::string>{"open", "/tmp/u/p.rpm"}));
  EXPECT_THROW(plan_launch({"/tmp/u/p.deb", PackageForm::Deb}, args, ""), UpdateError);
}

// The failed start must reach the caller as an exception that carries the system's own error text.
TEST(StartProcess, ReportsAProgramThatCannotStart) {
  try {
    start_process({"/nonexistent/pel-installer", {}});
    FAIL();
  } catch (const UpdateError& e) {
    EXPECT_STREQ(e.what(), "No such file or directory");
  }
}

}  // namespace
}  // namespace pel::updater
