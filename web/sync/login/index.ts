export { LoginFormComponent } from './login-form.component';
export { LoginModalComponent } from './login-modal.component';
export { LoginModule } from './login.module';
export { LoginPageComponent } from './login-page.component';
