"""Reads back the VS Code extension quorlscript.vsix: its manifest names the
language (id quorlscript, the .qrl extension, the file type's MIME name), the
grammar it contributes and where that lies in the package, and the command
its client starts by default; the client's own code and packages are in it.
Usage: vsix_manifest.py VSIX"""

import json
import sys
import zipfile


def main(vsix):
    failures = []
    with zipfile.ZipFile(vsix) as package:
        names = set(package.namelist())
        manifest = json.loads(package.read("extension/package.json"))
        contributes = manifest["contributes"]
        language = contributes["languages"][0]
        expected = {"id": "quorlscript", "extensions": [".qrl"], "mimetypes": ["text/x-quorlscript"]}
        for key, value in expected.items():
            if language.get(key) != value:
                failures.append(f"language {key} is {language.get(key)!r}, not {value!r}")
        grammar = contributes["grammars"][0]
        if grammar.get("language") != "quorlscript" or grammar.get("scopeName") != "source.quorlscript":
            failures.append(f"the grammar is {grammar!r}")
        grammarfile = "extension/" + grammar["path"].removeprefix("./")
        if grammarfile not in names:
            failures.append(f"{grammarfile} is not in the package")
        else:
            json.loads(package.read(grammarfile))
        server = contributes["configuration"]["properties"]["quorlscript.server.path"]["default"]
        if server != "quorlscript-language-server":
            failures.append(f"the client starts {server!r}")
        for needed in ("extension/extension.js", "extension/language-configuration.json", "extension.vsixmanifest",
                       "extension/node_modules/vscode-languageclient/package.json"):
            if needed not in names:
                failures.append(f"{needed} is not in the package")
        for forbidden in ("extension/node_modules/@vscode/vsce/package.json",
                          "extension/node_modules/vscode-textmate/package.json"):
            if forbidden in names:
                failures.append(f"{forbidden}, a package for building and testing, is in the package")
    for failure in failures:
        print(f"vsix_manifest: {failure}", file=sys.stderr)
    print(f"vsix_manifest: {len(names)} files, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
