-- Neovim as a real client of the language server: run headless on
-- tests/lsp/documents/references.qrl with the plugin from editors/neovim,
-- it waits for the diagnostic, then asks hover and definition on a "$"
-- reference and checks the answers; then, on a document with a trap, the
-- warning, its fix, references, inlay hints and a rename. Exits 0 when all
-- hold.
local failures = 0

local function check(ok, what)
  if not ok then
    io.stderr:write('neovim_client: ' .. what .. '\n')
    failures = failures + 1
  end
end

-- The first answer to a request on the current buffer, or nil.
local function ask(method, params)
  params.textDocument = vim.lsp.util.make_text_document_params()
  local answers = vim.lsp.buf_request_sync(0, method, params, 10000) or {}
  for _, answer in pairs(answers) do
    if answer.result then
      return answer.result
    end
  end
  return nil
end

local function request(method, line, character)
  return ask(method, { position = { line = line, character = character } })
end

-- The current buffer's first diagnostic, once one has come (nil if none does).
local function firstdiagnostic()
  local came = vim.wait(20000, function()
    return #vim.diagnostic.get(0) > 0
  end, 20)
  return came and vim.diagnostic.get(0)[1] or nil
end

check(vim.bo.filetype == 'quorlscript', 'the file type is ' .. vim.bo.filetype)
local diagnostic = firstdiagnostic()
check(diagnostic, 'no diagnostic came')
if diagnostic then
  -- "boolean@flag = maybe;" is the sixth line: 5 counted from 0.
  check(diagnostic.lnum == 5, 'the diagnostic is on line ' .. diagnostic.lnum)
  check(diagnostic.message == 'No logic value!', 'the diagnostic says ' .. diagnostic.message)
end

-- "integer@copy = $port;": the reference takes port's first value.
local hover = request('textDocument/hover', 2, 16)
local contents = hover and hover.contents and hover.contents.value or ''
check(contents:find('$port', 1, true) and contents:find('\n80\n', 1, true), 'hover says: ' .. contents)
check(contents:find('Defined on line 2.', 1, true), 'hover does not say where port was defined: ' .. contents)

local definition = request('textDocument/definition', 2, 16)
local target = definition and (definition.range or (definition[1] and definition[1].range))
check(target and target.start.line == 1 and target.start.character == 8,
  'definition is ' .. vim.inspect(definition))

-- A second document with a trap: its warning comes as a diagnostic, its
-- code action fixes it, references find both places of x, a rename renames
-- both, and the raw inlay hint request (which Neovim 0.7 does not send by
-- itself) gives the value the reference takes.
local trap = vim.fn.tempname() .. '.qrl'
vim.fn.writefile({ 'integer@x=42;', 'integer@y = $x;' }, trap)
vim.cmd('edit ' .. trap)
local warning = firstdiagnostic()
check(warning, 'no warning came')
if warning then
  check(warning.severity == vim.diagnostic.severity.WARN, 'the warning has severity ' .. tostring(warning.severity))
  check(warning.message:find('passed over', 1, true), 'the warning says ' .. warning.message)
end
local client = vim.lsp.get_active_clients()[1]
local actions = ask('textDocument/codeAction', {
  range = { start = { line = 0, character = 9 }, ['end'] = { line = 0, character = 9 } },
  context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics() },
}) or {}
check(#actions == 1 and actions[1].edit, 'code actions: ' .. vim.inspect(actions))
if actions[1] and actions[1].edit then
  vim.lsp.util.apply_workspace_edit(actions[1].edit, client.offset_encoding)
end
check(vim.fn.getline(1) == 'integer@x = 42;', 'after the fix line 1 is ' .. vim.fn.getline(1))
-- The fixed text reaches the server before the next requests.
vim.wait(20000, function()
  return #vim.diagnostic.get(0) == 0
end, 20)
local places = ask('textDocument/references', {
  position = { line = 0, character = 8 }, context = { includeDeclaration = true } }) or {}
check(#places == 2, 'references: ' .. vim.inspect(places))
local hints = ask('textDocument/inlayHint', {
  range = { start = { line = 0, character = 0 }, ['end'] = { line = 2, character = 0 } } }) or {}
check(#hints >= 1 and hints[1].label == '= 42', 'inlay hints: ' .. vim.inspect(hints))
local renamed = ask('textDocument/rename', { position = { line = 0, character = 8 }, newName = 'width' })
check(renamed ~= nil, 'no rename')
if renamed then
  vim.lsp.util.apply_workspace_edit(renamed, client.offset_encoding)
end
check(vim.fn.getline(1) == 'integer@width = 42;' and vim.fn.getline(2) == 'integer@y = $width;',
  'after the rename: ' .. vim.fn.getline(1) .. ' / ' .. vim.fn.getline(2))
vim.fn.delete(trap)

vim.cmd(failures == 0 and 'qall!' or 'cquit!')
