// cellkeep: the game in a window, the scripted driver, and small tools around them.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/Commands.h"
#include "app/Driver.h"
#include "app/Simulate.h"

// Works in three steps: bind each option to a variable, parse, then run one command and return its
// result as the exit code. CLI11 keeps references to the bound variables, so they have to live in
// main until the parse is done.
int main(int argc, char** argv) {
  CLI::App cli{"Cellkeep: an idle merge game of knights on a board"};
  // At most one subcommand is accepted; with none, control falls through to RunPlay at the end.
  cli.require_subcommand(0, 1);

  PlayOptions play;
  cli.add_option("--data-dir", play.app.dataDir, "Folder of the save data (default: per-user data folder)");
  cli.add_option("--level", play.app.levelPath, "Level file (default: the game's own level)");
  // Seeds are parsed into plain integers and copied into the options only when given, so a typed 0
  // is a real seed and not the same as no seed.
  uint64_t playSeed = 0, driveSeed = 0;
  auto* playSeedOpt = cli.add_option("--seed", playSeed, "Seed of the random source (default: new at every launch)");
  cli.add_option("--screenshot", play.screenshot, "Save a PNG of the window after --after seconds, then exit");
  cli.add_option("--after", play.screenshotAfter, "Game seconds before the screenshot")->check(CLI::NonNegativeNumber);
  cli.add_option("--size", play.windowSize, "Window size WIDTH HEIGHT")->expected(2);

  AppOptions drive;
  auto* driveCmd = cli.add_subcommand("drive", "Run headless, driven by JSON lines on standard input");
  driveCmd->add_option("--data-dir", drive.dataDir, "Folder of the save data");
  driveCmd->add_option("--level", drive.levelPath, "Level file");
  auto* driveSeedOpt = driveCmd->add_option("--seed", driveSeed, "Seed of the random source (default: a fixed sequence)");
  driveCmd->add_option("--dt", drive.dt, "Frame time in seconds")->check(CLI::Range(1e-4, 1.0));
  // Stays empty unless --size is given, which is how the code after the parse knows to leave the
  // screen size alone.
  std::vector<int> driveSize;
  driveCmd->add_option("--size", driveSize, "Screen size WIDTH HEIGHT in pixels (default 540 960)")
      ->expected(2)
      ->check(CLI::Range(16, 16384));

  std::string value;
  // Remains empty when ROUND is left out, so RunFormat can tell that from a ROUND of 0.
  std::optional<int> round;
  auto* formatCmd = cli.add_subcommand("format", "Print the short label of an amount");
  formatCmd->add_option("VALUE", value, "The amount")->required();
  formatCmd->add_option("ROUND", round, "Decimals to keep");

  std::filesystem::path remindersDir;
  auto* remindersCmd = cli.add_subcommand("reminders", "List the pending return reminders");
  remindersCmd->add_option("--data-dir", remindersDir, "Folder of the save data");

  SimulateOptions sim;
  auto* simCmd = cli.add_subcommand("simulate", "Bots play the level headless; a report of its pace and economy");
  simCmd->add_option("--level", sim.levelPath, "Level file");
  // The delimiter lets one argument carry several names: "idle,greedy" becomes two entries.
  simCmd->add_option("--strategy", sim.strategies,
                     "idle, greedy, merge-first, mills-first, upgrades-first, or all (default: all)")
      ->delimiter(',');
  simCmd->add_option("--until", sim.until, "win, or game seconds to play (default: win)");
  simCmd->add_option("--seed", sim.seed, "First seed");
  simCmd->add_option("--runs", sim.runs, "Seeds to play for each strategy");
  simCmd->add_option("--out", sim.out, "Folder for timeline.csv, summary.json and report.html");
  // The range includes 0 because 0 is the value that turns the check off.
  simCmd->add_option("--offline", sim.offlineSeconds, "Offline check: seconds the board stays closed (0: no check)")
      ->check(CLI::Range(0.0, 1e6));
  simCmd->add_option("--offline-after", sim.offlineAfter, "Offline check: seconds played before closing")
      ->check(CLI::Range(0.0, 1e6));
  simCmd->add_flag("--trace", sim.trace, "Print every gesture of the bots on standard error");

  // Returns from main on a parse error and on --help, so the code below runs only with complete,
  // checked values. The option counts and subcommand tests are meaningful only after this point.
  CLI11_PARSE(cli, argc, argv);
  if (playSeedOpt->count()) play.app.seed = playSeed;
  if (driveSeedOpt->count()) drive.seed = driveSeed;
  if (*simCmd) return RunSimulate(sim);
  if (*driveCmd) {
    // Two values mean the option was given, since expected(2) rejects any other number of them.
    if (driveSize.size() == 2) SetScreenPixels(drive, {driveSize[0], driveSize[1]});
    return RunDriver(drive);
  }
  if (*formatCmd) return RunFormat(value, round);
  if (*remindersCmd) return RunReminders(remindersDir);
  return RunPlay(play);
}
