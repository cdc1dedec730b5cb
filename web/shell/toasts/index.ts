export { SnackbarService, type ErrorToastOptions, type ShownToast, type ToastAction } from './snackbar.service';
