export { SnackbarService, type ErrorToastOptions, type ToastAction } from './snackbar.service';
