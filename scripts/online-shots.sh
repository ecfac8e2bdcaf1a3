#!/usr/bin/env bash
# The pictures of docs/online.md, from the real server: two players (Ann and Bob) make accounts
# through the sign-in form on two data folders, Bob plays results up, they befriend, and Ann
# opens level 1's start popup. Writes docs/online/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."
replay=build/dev/apps/tools/replay/quillmoor-replay
dir=build/online-shots
rm -rf "$dir"
mkdir -p "$dir"
trap 'scripts/server.sh stop --dir "$dir/server" >/dev/null 2>&1' EXIT
url=$(scripts/server.sh start --dir "$dir/server")
tag=$(date +%s | tail -c 5)
play() { # NAME WPM
  sed -e "s/NAME/$1$tag/" -e "s/WPM/$2/" docs/online/sign-up.replay >"$dir/$1.replay"
  "$replay" --server "$url" --data "$dir/$1-data" --host "$dir/$1-host" "$dir/$1.replay" "$dir/$1-out"
}
play bob 64
play ann 41
token() { sed -n 's/^QUILL_ONLINE_SESSION=//p' "$dir/$1-out/after.settings"; }
call() { # TOKEN FUNCTION JSON
  curl -sf -m 10 -H "X-Parse-Application-Id: quillmoor" -H "Content-Type: application/json" \
    -H "X-Parse-Session-Token: $1" -X POST "$url/functions/$2" -d "$3"
}
call "$(token ann)" askFriend "{\"name\":\"bob$tag\"}" >/dev/null
ids=$(call "$(token bob)" friendRequests '{}' | node -pe 'JSON.parse(require("fs").readFileSync(0)).result.ids.join(",")')
call "$(token bob)" acceptFriends "{\"ids\":\"$ids\"}" >/dev/null
"$replay" --server "$url" --data "$dir/ann-data" --host "$dir/ann-host" docs/online/start-popup.replay "$dir/popup-out"
cp "$dir/bob-out/sign-in-form.png" docs/online/sign-in-form.png
cp "$dir/popup-out/start-popup.png" docs/online/start-popup.png
# The server goes before its folder: its processes are found by the files in it.
scripts/server.sh stop --dir "$dir/server" >/dev/null
trap - EXIT
rm -rf "$dir"
echo "docs/online/sign-in-form.png and docs/online/start-popup.png written"
