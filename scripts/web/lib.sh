# Shared helpers of the web build scripts (sourced, not run).

web_cache=${STORYLOOM_WEB_CACHE:-$HOME/.cache/storyloom-web}
web_prefix=$web_cache/prefix
web_jobs=${STORYLOOM_WEB_JOBS:-$(nproc)}

# emcc needs acorn from Debian's node modules, which node 20 does not search by default.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

web_say() { echo "web: $*"; }
