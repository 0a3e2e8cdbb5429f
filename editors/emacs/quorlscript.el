;;; quorlscript.el --- quorlscript files in Emacs, with eglot  -*- lexical-binding: t -*-

;; A small major mode for *.qrl files, and eglot (Emacs 29, or Debian's
;; elpa-eglot for Emacs 28) started with quorlscript's language server: the
;; error that ends evaluation as you type, hover with a variable's value
;; (eldoc), go to definition (M-.) of a "$" reference, the document's
;; symbols (imenu) and completion after "$".
;; Load it from your init file: (load "/path/to/quorlscript.el")

;;; Code:

(defvar quorlscript-font-lock-keywords
  '(("^[ \t]*#[^;]*" . font-lock-comment-face)
    ("\\_<\\(integer\\|boolean\\|string\\|bignum\\|byte\\|float\\)@" 1 font-lock-type-face)
    ("@\\([^ =;]+\\)" 1 font-lock-variable-name-face)
    ("\\$[^ \t\n;]+" . font-lock-constant-face))
  "Highlighting for `quorlscript-mode'.")

;;;###autoload
(define-derived-mode quorlscript-mode prog-mode "quorlscript"
  "Major mode for quorlscript files: one typed variable a statement."
  (setq-local comment-start "# ")
  (setq-local comment-end ";")
  (setq-local font-lock-defaults '(quorlscript-font-lock-keywords)))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.qrl\\'" . quorlscript-mode))

(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs '(quorlscript-mode "quorlscript-language-server")))

(add-hook 'quorlscript-mode-hook #'eglot-ensure)

(provide 'quorlscript)
;;; quorlscript.el ends here
