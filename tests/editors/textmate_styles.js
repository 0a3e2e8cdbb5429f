// The TextMate grammar of editors/vscode through vscode-textmate with
// vscode-oniguruma, the engine VS Code itself uses: at each place the table
// beside the fixture names (sample.styles, its TextMate column), the
// innermost scope must begin with the one expected.
// Usage: node textmate_styles.js GRAMMAR FIXTURE STYLES NODE_MODULES
"use strict";

const fs = require("fs");
const path = require("path");

const [grammarpath, fixture, styles, modules] = process.argv.slice(2);
const textmate = require(path.join(modules, "vscode-textmate"));
const oniguruma = require(path.join(modules, "vscode-oniguruma"));

async function main() {
  const wasm = fs.readFileSync(path.join(modules, "vscode-oniguruma", "release", "onig.wasm")).buffer;
  await oniguruma.loadWASM(wasm);
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async () => textmate.parseRawGrammar(fs.readFileSync(grammarpath, "utf8"), grammarpath),
  });
  const grammar = await registry.loadGrammar("source.quorlscript");
  const lines = fs.readFileSync(fixture, "utf8").split("\n");
  let stack = textmate.INITIAL;
  const tokens = lines.map((line) => {
    const result = grammar.tokenizeLine(line, stack);
    stack = result.ruleStack;
    return result.tokens;
  });
  const failures = [];
  let checked = 0;
  for (const row of fs.readFileSync(styles, "utf8").split("\n")) {
    if (!row || row.startsWith("#"))
      continue;
    const fields = row.split("\t");
    const line = Number(fields[0]);
    const text = fields[1];
    const expected = fields[4];
    const column = lines[line - 1].indexOf(text);
    if (column < 0) {
      failures.push(`line ${line}: no ${JSON.stringify(text)} in the fixture`);
      continue;
    }
    const token = tokens[line - 1].find((t) => t.startIndex <= column && column < t.endIndex);
    const innermost = token ? token.scopes[token.scopes.length - 1] : "(none)";
    if (expected === "-" ? innermost !== "source.quorlscript" : !innermost.startsWith(expected))
      failures.push(`line ${line}, ${JSON.stringify(text)}: ${innermost}, not ${expected}`);
    ++checked;
  }
  for (const failure of failures)
    console.error(`textmate_styles: ${failure}`);
  console.log(`textmate_styles: ${checked} places, ${failures.length} wrong`);
  process.exit(failures.length === 0 && checked > 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(`textmate_styles: ${error.stack || error}`);
  process.exit(1);
});
