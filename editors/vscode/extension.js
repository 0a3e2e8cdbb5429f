// quorlscript in VS Code: starts the language server (quorlscript-language-
// server, or the program the setting quorlscript.server.path names) over
// standard input and output for every quorlscript document, and passes it
// the inlay hint settings.
"use strict";

const vscode = require("vscode");
const { LanguageClient, TransportKind } = require("vscode-languageclient/node");

let client;

function hintsettings() {
  const settings = vscode.workspace.getConfiguration("quorlscript");
  return {
    inlayHints: {
      references: settings.get("inlayHints.references", true),
      storedValues: settings.get("inlayHints.storedValues", true),
    },
  };
}

function activate(context) {
  const command = vscode.workspace.getConfiguration("quorlscript").get("server.path", "quorlscript-language-server");
  const server = { command, transport: TransportKind.stdio };
  client = new LanguageClient(
    "quorlscript",
    "quorlscript language server",
    { run: server, debug: server },
    {
      documentSelector: [{ language: "quorlscript" }],
      initializationOptions: hintsettings(),
      synchronize: { configurationSection: "quorlscript" },
    },
  );
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
