-- Neovim as a real client of the language server: run headless on
-- tests/lsp/documents/references.qrl with the plugin from editors/neovim,
-- it waits for the diagnostic, then asks hover and definition on a "$"
-- reference and checks the answers. Exits 0 when all hold.
local failures = 0

local function check(ok, what)
  if not ok then
    io.stderr:write('neovim_client: ' .. what .. '\n')
    failures = failures + 1
  end
end

local function request(method, line, character)
  local params = {
    textDocument = vim.lsp.util.make_text_document_params(),
    position = { line = line, character = character },
  }
  local answers = vim.lsp.buf_request_sync(0, method, params, 10000) or {}
  for _, answer in pairs(answers) do
    if answer.result then
      return answer.result
    end
  end
  return nil
end

check(vim.bo.filetype == 'quorlscript', 'the file type is ' .. vim.bo.filetype)
local diagnosed = vim.wait(20000, function()
  return #vim.diagnostic.get(0) > 0
end, 20)
check(diagnosed, 'no diagnostic came')
if diagnosed then
  local diagnostic = vim.diagnostic.get(0)[1]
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

vim.cmd(failures == 0 and 'qall!' or 'cquit!')
