# SPDX-License-Identifier: MIT
# Fish completion for changeres: its commands, their options, and for "set"
# the labels that the display offers, asked of the changeres being completed.

function __changeres_labels
    set -l program (commandline -opc)[1]
    $program list --plain 2>/dev/null
end

set -l commands list current set displays restore
complete -c changeres -f
complete -c changeres -n "not __fish_seen_subcommand_from $commands" -a list -d "Print every mode"
complete -c changeres -n "not __fish_seen_subcommand_from $commands" -a current -d "Print the mode in force"
complete -c changeres -n "not __fish_seen_subcommand_from $commands" -a set -d "Test, set and store a mode"
complete -c changeres -n "not __fish_seen_subcommand_from $commands" -a displays -d "Print the displays"
complete -c changeres -n "not __fish_seen_subcommand_from $commands" -a restore -d "Set the stored mode again"
complete -c changeres -n "not __fish_seen_subcommand_from $commands" -s h -l help -d "Print a summary"
complete -c changeres -n "not __fish_seen_subcommand_from $commands" -l version -d "Print the version"
complete -c changeres -n "__fish_seen_subcommand_from list" -l plain -d "Print the labels alone"
complete -c changeres -n "__fish_seen_subcommand_from set" -l test -d "Only test the mode"
complete -c changeres -n "__fish_seen_subcommand_from list current set" -l display -x -d "The display of that name"
complete -c changeres -n "__fish_seen_subcommand_from list current displays" -l json -d "Print JSON"
complete -c changeres -n "__fish_seen_subcommand_from set" -k -a "(__changeres_labels)"
complete -c changeres -n "__fish_seen_subcommand_from restore" -l output -x -d "Output name"
complete -c changeres -n "__fish_seen_subcommand_from restore" -l mode -x -d "WIDTHxHEIGHT"
complete -c changeres -n "__fish_seen_subcommand_from restore" -l refresh -x -d "Rate in hertz, three decimals"
