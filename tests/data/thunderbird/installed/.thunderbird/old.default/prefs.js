user_pref("mail.smtpservers", "smtp9");
user_pref("mail.smtpserver.smtp9.hostname", "old-profile.example.org");
