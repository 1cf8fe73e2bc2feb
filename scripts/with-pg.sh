#!/bin/sh
# Runs a command with a throwaway PostgreSQL cluster on a loopback port, named to the
# tests by INKLING_TEST_PG, and stops the cluster afterwards whatever the command did.
# INKLING_REQUIRE_PG=1 tells the tests that a missing cluster is a failure, so the
# PostgreSQL tests can never pass by being skipped here.
set -u
cd "$(dirname "$0")/.."
dir=$(mktemp -d /tmp/inkling-pg.XXXXXX)
chmod 755 "$dir"
trap './scripts/pg-cluster.sh stop "$dir/cluster"; rm -rf "$dir"' EXIT INT TERM
url=""
for try in 1 2 3 4 5; do
  port=$((50000 + ($$ * 7 + try * 131) % 10000))
  if url=$(./scripts/pg-cluster.sh start "$dir/cluster" "$port"); then break; fi
  ./scripts/pg-cluster.sh stop "$dir/cluster"
  url=""
done
if [ -z "$url" ]; then
  echo "with-pg: no PostgreSQL cluster could be started; the PostgreSQL tests will fail" >&2
else
  export INKLING_TEST_PG="$url"
fi
export INKLING_REQUIRE_PG=1
"$@"
