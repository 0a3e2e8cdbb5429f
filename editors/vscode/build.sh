#!/bin/sh
# Builds the VS Code extension in a folder of the build tree: its packages
# from the npm registry as package-lock.json pins them, then quorlscript.vsix
# by @vscode/vsce. The source folder is only read.
# Usage: build.sh SOURCE_DIR BUILD_DIR LICENSE
set -eu
source=$1 build=$2 license=$3
mkdir -p "$build"
cp "$source/package.json" "$source/package-lock.json" "$source/extension.js" "$source/language-configuration.json" \
  "$source/README.md" "$source/.vscodeignore" "$build/"
mkdir -p "$build/syntaxes"
cp "$source/syntaxes/quorlscript.tmLanguage.json" "$build/syntaxes/"
cp "$license" "$build/LICENSE"
cd "$build"
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
node_modules/.bin/vsce package --out quorlscript.vsix </dev/null >vsce.log
