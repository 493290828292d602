# The application's identity as packages show it: the same values the client compiles in
# (context/app_context.cpp) and its version block carries (resources/windows/quorix.rc.in).
set(QUORIX_PRODUCT_NAME "Quorix")
set(QUORIX_PUBLISHER "quorix")
set(QUORIX_APP_ID "com.quorix.desktop")
set(QUORIX_DESCRIPTION "Quorix ERP - Aplicación de escritorio")
set(QUORIX_PACKAGE_NAME "quorix-desktop")
