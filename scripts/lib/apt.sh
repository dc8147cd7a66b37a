# shellcheck shell=bash
# Sourced by the scripts that fetch from Debian's archive themselves (freeglut's source, arm64
# libraries, a fresh Debian system): where the machine's archive is, and an apt-get of their own that
# leaves the machine's apt and dpkg configuration untouched.

# The address of the Debian archive the machine's apt uses (deb822 *.sources or one-line
# sources.list alike): the one that serves the machine's own release, else the first that is not
# the security archive. Read each time, never written down.
debian_archive() {
    local targets
    # shellcheck disable=SC2016  # apt's own placeholders, not the shell's
    targets=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' | sort -u)
    awk -v release="$(codename)" '$2 == release { print $1; found = 1; exit } END { exit !found }' <<<"$targets" ||
        awk '$2 !~ /security/ { print $1; exit }' <<<"$targets"
}

# private_apt DIR SOURCE_LINE...: sets the array apt to an apt-get that reads only these one-line
# sources and keeps its lists, cache and state in DIR; the machine's apt and dpkg stay untouched.
private_apt() {
    local dir=$1
    shift
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts" "$dir/preferences.d" "$dir/log"
    printf '%s\n' "$@" >"$dir/sources.list"
    : >"$dir/status"
    # shellcheck disable=SC2034  # the result, for the caller
    apt=(apt-get -q -o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=$dir/parts"
        -o "Dir::Etc::Preferences=$dir/preferences" -o "Dir::Etc::PreferencesParts=$dir/preferences.d"
        -o "Dir::State=$dir" -o "Dir::State::Lists=$dir/lists" -o "Dir::State::status=$dir/status"
        -o "Dir::Cache=$dir/cache" -o "Dir::Log=$dir/log" -o APT::Sandbox::User=root)
}
