;;; emacs_eglot_client.el --- Emacs and eglot as the language server's client  -*- lexical-binding: t -*-
;; Run: emacs --batch -l emacs_eglot_client.el EDITORS_DIR SERVER_DIR DOCUMENT
;; Loads editors/emacs/quorlscript.el, opens the document (references.qrl),
;; connects eglot to the server just built, waits for the diagnostic and asks
;; hover on a "$" reference. Exits 0 when the answers hold, 77 (skipped, as
;; tests/needs.sh says it) when eglot is not installed.

(let* ((editors (pop command-line-args-left))
       (serverdir (pop command-line-args-left))
       (document (pop command-line-args-left))
       (failures 0))
  (cl-flet ((check (ok what)
              (unless ok
                (message "emacs_eglot_client: %s" what)
                (setq failures (1+ failures))))
            (wait (ready)
              (let ((tries 0))
                (while (and (< tries 200) (not (funcall ready)))
                  (accept-process-output nil 0.1)
                  (setq tries (1+ tries))))))
    (load (expand-file-name "emacs/quorlscript.el" editors))
    (setq exec-path (cons serverdir exec-path))
    (find-file document)
    (check (eq major-mode 'quorlscript-mode) (format "the mode is %s" major-mode))
    (unless (require 'eglot nil t)
      (message "skipped: this test needs eglot (Debian's elpa-eglot)")
      (kill-emacs 77))
    ;; eglot-ensure connects after the next command, and batch runs none.
    (apply #'eglot (eglot--guess-contact))
    (wait #'flymake-diagnostics)
    (let ((diagnostic (car (flymake-diagnostics))))
      (check (and diagnostic
                  (= (line-number-at-pos (flymake-diagnostic-beg diagnostic)) 6)
                  (string-match-p "No logic value!" (flymake-diagnostic-text diagnostic)))
             (format "the diagnostics are %S" (flymake-diagnostics))))
    ;; "integer@copy = $port;" on line 3: the reference takes port's first value.
    (goto-char (point-min))
    (forward-line 2)
    (forward-char 16)
    (let* ((hover (jsonrpc-request (eglot-current-server) :textDocument/hover
                                   (eglot--TextDocumentPositionParams)))
           (text (plist-get (plist-get hover :contents) :value)))
      (check (and text (string-match-p "\\$port" text) (string-match-p "\n80\n" text)
                  (string-match-p "Defined on line 2\\." text))
             (format "hover says %S" text)))
    (kill-emacs (if (= failures 0) 0 1))))
