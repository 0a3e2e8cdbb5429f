-- quorlscript's language server in Neovim (0.7 and later): started once, and
-- attached to every buffer of file type "quorlscript" (*.qrl). It gives the
-- error that ends evaluation as you type, hover (K) with a variable's value,
-- go to definition (gd) of a "$" reference, the document's symbols, and
-- completion (CTRL-X CTRL-O) of names after "$" and of type words.
--
-- let g:quorlscript_language_server = 0 keeps it off; a list names the
-- command to run instead, e.g. {'/path/to/quorlscript-language-server'}.
if vim.g.loaded_quorlscript_language_server then
  return
end
vim.g.loaded_quorlscript_language_server = true

local client_id

local function command()
  local setting = vim.g.quorlscript_language_server
  if setting == 0 or setting == false then
    return nil
  end
  local cmd = type(setting) == 'table' and setting or { 'quorlscript-language-server' }
  if vim.fn.executable(cmd[1]) ~= 1 then
    return nil
  end
  return cmd
end

-- K and gd as most language setups map them, unless the buffer maps them already.
local function map_keys(buffer)
  vim.api.nvim_buf_set_option(buffer, 'omnifunc', 'v:lua.vim.lsp.omnifunc')
  for key, action in pairs({ K = vim.lsp.buf.hover, gd = vim.lsp.buf.definition }) do
    if vim.fn.maparg(key, 'n') == '' then
      vim.keymap.set('n', key, action, { buffer = buffer, silent = true })
    end
  end
end

local function attach(event)
  local cmd = command()
  if not cmd then
    return
  end
  if not (client_id and vim.lsp.get_client_by_id(client_id)) then
    client_id = vim.lsp.start_client({
      name = 'quorlscript',
      cmd = cmd,
      root_dir = vim.fn.getcwd(),
      on_attach = function(_, buffer)
        map_keys(buffer)
      end,
    })
  end
  if client_id then
    vim.lsp.buf_attach_client(event.buf, client_id)
  end
end

vim.api.nvim_create_autocmd('FileType', { pattern = 'quorlscript', callback = attach })
